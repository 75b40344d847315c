#pragma once

#include "speech/speaker.h"

#include <QStringList>

// A voice that says nothing: it remembers what it was given, and the test ends each saying when
// it likes, or makes the voice fail.
class FakeSpeaker final : public Speaker
{
public:
    QList<QStringList> said; // every say(), in order
    int stops = 0;
    double rate = 0;
    bool speaking = false; // given words, neither ended nor stopped since
    QString brokenBecause; // when set, the voice fails as it is prepared or given words

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    void prepare() override
    {
        if (!brokenBecause.isEmpty())
            m_listener.failed(brokenBecause);
    }
    void say(const QStringList &pieces) override
    {
        said.append(pieces);
        speaking = true;
        if (!brokenBecause.isEmpty()) {
            speaking = false;
            m_listener.failed(brokenBecause);
        }
    }
    void stop() override
    {
        ++stops;
        speaking = false;
    }
    void setRate(double r) override { rate = r; }

    // The words given last have all been said.
    void finish()
    {
        speaking = false;
        m_listener.spoken();
    }
    // The voice has come to word `word` of piece `piece` of the words given last.
    void reach(int piece, int word)
    {
        if (m_listener.reached)
            m_listener.reached(piece, word);
    }
    // The voice stops working in the middle of what it says.
    void fail(const QString &why)
    {
        speaking = false;
        m_listener.failed(why);
    }

private:
    Listener m_listener;
};
