#pragma once

#include "speech/speaker.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>

#include <memory>

class QTimer;

// speech-dispatcher through libspeechd, which waits for every reply without a limit: its calls
// run on a thread of the speaker's own, and a service late past the limits below is given up on,
// its socket shut down and never waited for. libspeechd's callbacks carry no pointer of their
// own, so only the speaker that last reached the service hears them.
class SpeechdSpeaker final : public QObject, public Speaker
{
    Q_OBJECT

public:
    static constexpr int REPLY_LIMIT_MS = 2000;
    static constexpr int START_LIMIT_MS = 5000;
    // Past what a word (or, from a voice that tells no words, a piece) should take.
    static constexpr int LATE_LIMIT_MS = 2000;

    explicit SpeechdSpeaker(QObject *parent = nullptr, QLocale locale = QLocale::system());
    ~SpeechdSpeaker() override;

    void setListener(Listener listener) override;
    void prepare() override;
    void say(const QStringList &pieces) override;
    void stop() override;
    void setRate(double rate) override;

    // Or is making one.
    bool isConnected() const { return m_session != nullptr; }

    struct Session;

private:
    enum class Event { Begin, End, Cancel, Mark };

    void connectIfNeeded();
    void sayPiece(qsizetype index);
    void onQueued(int session, int serial, qsizetype piece, int message);
    void onEvent(int session, int message, Event event, int mark);
    void onFailed(int session, const QString &why);
    void watch();
    void expectNext(qsizetype word);
    void give(const QString &why);
    void abandon();

    QLocale m_locale;
    Listener m_listener;
    double m_rate = 0;
    std::shared_ptr<Session> m_session;
    int m_sessionId = 0;
    QTimer *m_watch;

    QStringList m_pieces; // what is being said, to its end
    bool m_speaking = false;
    int m_serial = 0; // counts say() and stop(), so that a late word of earlier words is not told
    qsizetype m_piece = 0; // the piece given to the service
    int m_message = -1; // the service's number for it, -1 until it has told it
    struct Early
    {
        int message;
        Event event;
        int mark;
    };
    QList<Early> m_early; // events that came before the number of the piece they belong to
    bool m_marksSeen = false; // the voice tells the words it reaches
    qint64 m_deadline = 0; // when the next word or the end must have come (steady ms), or 0
};
