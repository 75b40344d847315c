#pragma once

#include "crawlcontroller.h"
#include "crawlview.h"
#include "program/readerwindow.h"

class GraphicalButton;
class QLabel;
class QLineEdit;

// The crawl reader's window: its controls, tick timer and file chooser. Each event calls one
// operation of the controller, and the controller's view operations land on the controls.
class frmmarquo final : public ReaderWindowFor<CrawlView, CrawlController>
{
    Q_OBJECT

public:
    // `work` runs the loads; without one the window runs them on the machine's cores.
    explicit frmmarquo(QWidget *parent = nullptr, WorkRunner *work = nullptr);
    ~frmmarquo() override;

    // At most this many UTF-16 units of a slice go to the crawl box: what fills it at its
    // present size (see oneLineCapacity), so that a tick never lays out and paints what cannot
    // be seen.
    int crawlBoxCapacity() const;

    // CrawlView
    void showText(QStringView text) override;
    void showElapsed(const QString &text) override;
    void showWordCount(const QString &text) override;
    int timerInterval() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keys for every action.
    void bindKeys();
    // The word count's label as wide as its digits need, should its design not hold them.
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

    // Measured on first use, and again after the zoom gives the box another size or font.
    mutable int m_crawlBoxCapacity = 0;
};
