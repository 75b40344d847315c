#pragma once

#include "speech/speaker.h"

#include <QObject>
#include <QStringList>
#include <QTextToSpeech>

// The desktop's speech service, speech-dispatcher, through Qt TextToSpeech, in the voice of the
// user's language when it has one. Qt 6.4 speaks one text at a time, so the pieces wait in a
// queue of this speaker's own. The service is first reached when it is needed, never before: it
// takes a moment to start.
class QtSpeaker final : public QObject, public Speaker
{
    Q_OBJECT

public:
    // `engine` names Qt's engine for the service; tests may name one that is not there.
    explicit QtSpeaker(QObject *parent = nullptr, QString engine = QStringLiteral("speechd"));
    ~QtSpeaker() override;

    void setListener(Listener listener) override;
    void prepare() override;
    void say(const QStringList &pieces) override;
    void stop() override;
    void setRate(double rate) override;

    // The engine's state, for tests: Ready before it is started.
    QTextToSpeech::State state() const;

private:
    // Starts the engine when there is none: false, after telling why, when it cannot be.
    bool ready();
    void fail(const QString &why);
    // The service is there but cannot speak: said with the engine's own words, when it has any.
    void failBroken();
    void sayNext();
    void onStateChanged(QTextToSpeech::State state);

    QString m_engineName;
    Listener m_listener;
    QTextToSpeech *m_engine = nullptr;
    double m_rate = 0;
    QStringList m_queue;
    bool m_saying = false; // a piece was given to the engine, and has not ended
    bool m_begun = false; // the engine has begun to speak that piece
};
