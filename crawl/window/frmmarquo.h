/*
 * Lays out the crawl reader's labels, buttons and one-line text box, passes clicks, ticks and keys
 * to the controller, and shows its output on them.
 */
#pragma once

#include "crawlcontroller.h"
#include "crawlview.h"
#include "program/readerwindow.h"

class GraphicalButton;
class QLabel;
class QLineEdit;

class frmmarquo final : public ReaderWindowFor<CrawlView, CrawlController>
{
    Q_OBJECT

public:
    explicit frmmarquo(QWidget *parent = nullptr, WorkRunner *work = nullptr);
    ~frmmarquo() override;

    // UTF-16 units (oneLineCapacity): a tick never lays out what cannot be seen.
    int crawlBoxCapacity() const;

    void showText(QStringView text) override;
    void showElapsed(const QString &text) override;
    void showWordCount(const QString &text) override;
    int timerInterval() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Uses the buttons, txttext and m_controller, so the constructor calls it once they exist.
    void bindKeys();
    // Widens lblTotal when the count outgrows its zoomed place; its own resize re-enters through
    // eventFilter and stops there, the width being right already.
    void fitWordCount();

    QLabel *lblwords;
    QLabel *lblTotal;
    QLabel *lblelapsed;
    QLabel *lblET;
    GraphicalButton *cmdLoad;
    GraphicalButton *cmdStart;
    GraphicalButton *cmdFaster;
    GraphicalButton *cmdSlow;
    GraphicalButton *cmdpause;
    QLineEdit *txttext;
    QTimer *tmrtimer;

    // 0 until measured for the box's size and font.
    mutable int m_crawlBoxCapacity = 0;
};
