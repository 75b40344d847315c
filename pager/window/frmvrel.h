#pragma once

#include "pagercontroller.h"
#include "pagerview.h"
#include "program/readerwindow.h"

class ChordMenuBar;
class GraphicalButton;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class WordMark;

// Gives `box` the page box's place, font, scroll bars and wrapping. The window sets its own page
// box up with it, and the benchmarks a bare box that they measure beside it.
void setUpPageBox(QPlainTextEdit *box);

// How many of `page`'s characters (as GraphemeText counts them, given as the UTF-16 units where
// each ends) `box` shows from its top with no line outside its viewport, laid out as the box lays
// out its text, in its font and at its width.
qsizetype charactersShownWhole(
    const QPlainTextEdit *box, const QString &shown, const QList<qsizetype> &characterEnds);

// The large-print pager's window: its controls, speed menu, tick timer and file chooser. Each
// event calls one operation of the controller, and the controller's view operations land on
// the controls.
class frmVrel final : public ReaderWindowFor<PagerView, PagerController>
{
    Q_OBJECT

public:
    // `work` runs the loads; without one the window runs them on the machine's cores. `voice`
    // reads aloud; without one the window reads with the desktop's speech service.
    explicit frmVrel(
        QWidget *parent = nullptr, WorkRunner *work = nullptr, Speaker *voice = nullptr);
    ~frmVrel() override;

    // PagerView
    void showText(QStringView text) override;
    void setTimerInterval(int ms) override;
    void setBusyPointer(bool on) override;
    void showSpeechFailure(const QString &message) override;
    void markSpokenWord(qsizetype first, qsizetype count) override;
    void clearSpokenWord() override;
    std::optional<qsizetype> charactersThatFit(
        const GraphemeText &text, qsizetype first, qsizetype most) const override;

protected:
    void zoomApplied() override;

private:
    // Keys for every action.
    void bindKeys(PagerController &c);

    QLabel *makeCredit(const char *name, QRect geometry, const QString &tooltip);

    GraphicalButton *cmdLOAD;
    GraphicalButton *cmdStart;
    GraphicalButton *cmdPause;
    GraphicalButton *cmdStop;
    QPlainTextEdit *txtText;
    WordMark *m_spokenWord;
    QLabel *lblmade;
    QLabel *lblme;
    QLabel *lbloss;
    QLabel *lbltool;
    ChordMenuBar *m_menuBar;
    QMenu *mnuSpeed;
    QTimer *tmrTimer;
};
