#pragma once

#include "crawlview.h"
#include "pagerview.h"

#include <QString>

// Stand-ins for the windows, so that a benchmark can time a controller alone or hand its view
// calls on to a real window only when it wants to. The file dialog's and the state's stand-ins
// are the tests' FakeChooser and FakeStore.

// A crawl view that passes every call on to `target` while forwarding is on, and otherwise only
// keeps the timer's settings.
class RelayCrawlView final : public CrawlView
{
public:
    explicit RelayCrawlView(CrawlView *target = nullptr) : m_target(target) { }
    void setForwarding(bool on) { m_forwarding = on; }
    qsizetype lastShownUnits() const { return m_lastUnits; }

    void showText(QStringView text) override
    {
        m_lastUnits = text.size();
        if (on())
            m_target->showText(text);
    }
    void showElapsed(const QString &text) override
    {
        if (on())
            m_target->showElapsed(text);
    }
    void showWordCount(const QString &text) override
    {
        if (on())
            m_target->showWordCount(text);
    }
    void setTimerEnabled(bool) override { }
    int timerInterval() const override { return m_interval; }
    void setTimerInterval(int ms) override { m_interval = ms; }
    void showLoadFailure(const QString &message) override
    {
        qFatal("load failed: %s", qPrintable(message));
    }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }

private:
    bool on() const { return m_target && m_forwarding; }

    CrawlView *m_target;
    bool m_forwarding = true;
    int m_interval = 200;
    qsizetype m_lastUnits = 0;
};

class RelayPagerView final : public PagerView
{
public:
    explicit RelayPagerView(PagerView *target = nullptr) : m_target(target) { }
    void setForwarding(bool on) { m_forwarding = on; }

    void showText(QStringView text) override
    {
        if (on())
            m_target->showText(text);
    }
    void setTimerEnabled(bool) override { }
    void setTimerInterval(int) override { }
    void setBusyPointer(bool busy) override
    {
        if (on())
            m_target->setBusyPointer(busy);
    }
    void showLoadFailure(const QString &message) override
    {
        qFatal("load failed: %s", qPrintable(message));
    }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
    void showSpeechFailure(const QString &) override { }
    void markSpokenWord(qsizetype, qsizetype) override { }
    void clearSpokenWord() override { }

private:
    bool on() const { return m_target && m_forwarding; }

    PagerView *m_target;
    bool m_forwarding = true;
};
