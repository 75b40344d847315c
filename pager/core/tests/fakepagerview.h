#pragma once

#include "pagerview.h"
#include "text/graphemetext.h"

#include <QStringList>

// Remembers what the controller showed, and runs a pretend timer.
class FakePagerView final : public PagerView
{
public:
    QStringList texts; // every showText, in order
    QStringList failures;
    bool timerOn = false;
    int starts = 0; // setTimerEnabled(true) calls, each starting a full period
    int interval = 6000;
    bool busy = false;
    bool loading = false;
    QStringList told; // every tellPosition, in order
    QStringList announced; // every announce, in order
    QStringList speechFailures;
    // How many characters the page box holds, where it is cut to fit; none for a box that holds
    // a whole page.
    std::optional<qsizetype> room;
    QStringList followed; // the sentence of every followPosition, in order
    qsizetype markFirst = 0;
    qsizetype markCount = 0; // 0: no word marked
    int marks = 0; // markSpokenWord calls

    QString text() const { return texts.isEmpty() ? QString() : texts.last(); }

    // The characters of the page on screen the mark is on; empty for none.
    QString marked() const
    {
        return markCount > 0 ? GraphemeText(text()).slice(markFirst, markCount).toString()
                             : QString();
    }

    void showText(QStringView text) override
    {
        texts.append(text.toString());
        markCount = 0;
    }
    void setTimerEnabled(bool on) override
    {
        timerOn = on;
        starts += on ? 1 : 0;
    }
    void setTimerInterval(int ms) override { interval = ms; }
    void setBusyPointer(bool on) override { busy = on; }
    void showLoadFailure(const QString &message) override { failures.append(message); }
    void showLoading(bool on) override { loading = on; }
    void tellPosition(const QString &sentence) override { told.append(sentence); }
    void announce(const QString &words) override { announced.append(words); }
    void showSpeechFailure(const QString &message) override { speechFailures.append(message); }
    std::optional<qsizetype> charactersThatFit(
        const GraphemeText &text, qsizetype first, qsizetype most) const override
    {
        Q_ASSERT(first >= 0 && most >= 0 && (most == 0 || first + most <= text.length()));
        if (!room)
            return std::nullopt;
        return std::min(*room, most);
    }
    void followPosition(const std::function<QString()> &sentence) override
    {
        followed.append(sentence());
    }
    void markSpokenWord(qsizetype first, qsizetype count) override
    {
        markFirst = first;
        markCount = count;
        ++marks;
    }
    void clearSpokenWord() override { markCount = 0; }
};
