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

// Shared with the benchmarks, which measure a bare box beside the window's.
void setUpPageBox(QPlainTextEdit *box);

// Characters of `shown` (given by the UTF-16 units where each ends) wholly in `box`'s viewport
// from its top, laid out as the box lays out its text.
qsizetype charactersShownWhole(
    const QPlainTextEdit *box, const QString &shown, const QList<qsizetype> &characterEnds);

class frmVrel final : public ReaderWindowFor<PagerView, PagerController>
{
    Q_OBJECT

public:
    // Without `work` loads run on the machine's cores; without `voice` the desktop's service
    // reads aloud.
    explicit frmVrel(
        QWidget *parent = nullptr, WorkRunner *work = nullptr, Speaker *voice = nullptr);
    ~frmVrel() override;

    void showText(QStringView text) override;
    void setBusyPointer(bool on) override;
    void showSpeechFailure(const QString &message) override;
    void markSpokenWord(qsizetype first, qsizetype count) override;
    void clearSpokenWord() override;
    std::optional<qsizetype> charactersThatFit(
        const GraphemeText &text, qsizetype first, qsizetype most) const override;

protected:
    void zoomApplied() override;

private:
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
