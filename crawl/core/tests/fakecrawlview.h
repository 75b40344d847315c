#pragma once

#include "crawlview.h"

#include <QStringList>

// Remembers what the controller showed, and runs a pretend timer.
class FakeCrawlView final : public CrawlView
{
public:
    QStringList texts; // every showText, in order
    QString elapsed;
    QString wordCount = QStringLiteral("0");
    QStringList failures;
    bool timerOn = false;
    int interval = 200;
    bool loading = false;
    QStringList told; // every tellPosition, in order
    QStringList announced; // every announce, in order
    QStringList followed; // the sentence of every followPosition, in order

    QString text() const { return texts.isEmpty() ? QString() : texts.last(); }

    void showText(QStringView text) override { texts.append(text.toString()); }
    void showElapsed(const QString &text) override { elapsed = text; }
    void showWordCount(const QString &text) override { wordCount = text; }
    void setTimerEnabled(bool on) override { timerOn = on; }
    int timerInterval() const override { return interval; }
    void setTimerInterval(int ms) override { interval = ms; }
    void showLoadFailure(const QString &message) override { failures.append(message); }
    void showLoading(bool on) override { loading = on; }
    void tellPosition(const QString &sentence) override { told.append(sentence); }
    void announce(const QString &words) override { announced.append(words); }
    void followPosition(const std::function<QString()> &sentence) override
    {
        followed.append(sentence());
    }
};
