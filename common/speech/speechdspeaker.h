#pragma once

#include "speech/speaker.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>

#include <memory>

class QTimer;

// The desktop's speech service, speech-dispatcher, through its own client library, in the
// language of `locale`. libspeechd waits for every reply without a limit, so its calls are made
// on a thread of this speaker's own, and what the service tells comes back to the window's thread
// queued. A service that keeps a reply or the next word waiting too long is given up on: its
// connection is shut down at the socket and left behind, never waited for, and the listener is
// told. The service is first reached when it is needed: it may take a moment to start.
//
// libspeechd's callbacks carry no pointer of their own, so the process has one speaker that
// hears them: the one that last reached the service.
class SpeechdSpeaker final : public QObject, public Speaker
{
    Q_OBJECT

public:
    // How long the service may keep a reply waiting.
    static constexpr int REPLY_LIMIT_MS = 2000;
    // How long starting the service and connecting to it may take.
    static constexpr int START_LIMIT_MS = 5000;
    // While speaking, how long past what a word (or, from a voice that tells no words, a piece)
    // should take the next word or the end may be late.
    static constexpr int LATE_LIMIT_MS = 2000;

    explicit SpeechdSpeaker(QObject *parent = nullptr, QLocale locale = QLocale::system());
    ~SpeechdSpeaker() override;

    void setListener(Listener listener) override;
    void prepare() override;
    void say(const QStringList &pieces) override;
    void stop() override;
    void setRate(double rate) override;

    // Whether the speaker holds a connection to the service, or is making one.
    bool isConnected() const { return m_session != nullptr; }

    struct Session;

private:
    enum class Event { Begin, End, Cancel, Mark };

    void connectIfNeeded();
    void sayPiece(qsizetype index);
    void onOpened(int session);
    void onQueued(int session, int serial, qsizetype piece, int message);
    void onEvent(int session, int message, Event event, int mark);
    void onFailed(int session, const QString &why);
    // Looks at the connection: a reply or a word kept waiting too long, or a closed socket.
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
