#pragma once

#include "graphemetext.h"

#include <QLocale>
#include <QString>

#include <array>

class FileChooser;
class PagerView;

// The whole behaviour of the large-print pager. It holds the loaded text in capitals and shows
// it a page of PAGE_LENGTH characters at a time, one page a tick, at the reading speed chosen.
// Characters are counted as a reader sees them (GraphemeText).
class PagerController
{
public:
    static constexpr qsizetype PAGE_LENGTH = 190;
    // Tick periods of reading speeds 1 (fastest) to 6.
    static constexpr std::array<int, 6> SPEED_PERIODS_MS = { 6000, 7000, 8000, 9000, 10000, 11000 };

    PagerController(PagerView &view, FileChooser &chooser, QLocale locale = QLocale::system());

    void onOpen();
    void onLoad();
    void onStart();
    void onPause();
    void onStop();
    void onSpeed(int speed);
    void onTick();

    const GraphemeText &upperText() const { return m_upperText; }
    // 1-based character position in upperText of the next page's first character.
    qsizetype position() const { return m_position; }
    const QString &pageText() const { return m_pageText; }

private:
    PagerView &m_view;
    FileChooser &m_chooser;
    QLocale m_locale;

    GraphemeText m_upperText;
    qsizetype m_position = 1;
    QString m_pageText;
};
