#pragma once

#include "clock.h"
#include "crawlcontroller.h"
#include "crawlview.h"

#include <QMainWindow>

#include <memory>

class GraphicalButton;
class QLabel;
class QLineEdit;
class QTimer;
class QtFileChooser;
class WindowZoom;
class ZoomController;

// The crawl reader's window: its controls, tick timer and file chooser. Each event calls one
// operation of the controller, and the controller's view operations land on the controls.
class frmmarquo final : public QMainWindow, public CrawlView
{
public:
    explicit frmmarquo(QWidget *parent = nullptr);
    ~frmmarquo() override;

    // At most this many UTF-16 units of a slice go to the crawl box: what fills it at its
    // present size (see oneLineCapacity), so that a tick never lays out and paints what cannot
    // be seen.
    int crawlBoxCapacity() const;

    // CrawlView
    void showText(QStringView text) override;
    void showElapsed(const QString &text) override;
    void showWordCount(const QString &text) override;
    void setTimerEnabled(bool on) override;
    int timerInterval() const override;
    void setTimerInterval(int ms) override;
    void showLoadFailure(const QString &message) override;

    CrawlController &controller() { return *m_controller; }
    ZoomController &zoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keys for every action, and files dropped on the window.
    void bindKeys();
    void bindDrops(CrawlController &c);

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
    QtFileChooser *cdbdialog;

    // Measured on first use, and again after the zoom gives the box another size or font.
    mutable int m_crawlBoxCapacity = 0;
    MonotonicClock m_clock;
    std::unique_ptr<CrawlController> m_controller;
    WindowZoom *m_zoom;
};
