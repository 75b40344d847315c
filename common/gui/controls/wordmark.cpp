/*
 * Marks a run of characters in a text box by swapping its colours there. setText must come first
 * with the text the box shows, as it records where each character starts; mark then turns
 * character numbers into box positions, and paint draws them. A palette change paints the mark
 * again.
 */
#include "controls/wordmark.h"

#include "text/displaytext.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

WordMark::WordMark(QPlainTextEdit *box) : QObject(box), m_box(box)
{
    box->installEventFilter(this);
}

void WordMark::setText(QStringView text)
{
    m_starts.clear();
    multiLineText(text, &m_starts);
    clear();
}

void WordMark::mark(qsizetype first, qsizetype count)
{
    // The last entry is the end, not a character. With five entries there are four characters, so
    // mark(3, 5) is cut to one character and mark(9, 1) to none, which removes the mark.
    const qsizetype characters = m_starts.size() - 1;
    m_first = std::clamp<qsizetype>(first, 0, std::max<qsizetype>(characters, 0));
    m_count = std::clamp<qsizetype>(count, 0, characters - m_first);
    paint();
}

void WordMark::clear()
{
    m_count = 0;
    paint();
}

bool WordMark::eventFilter(QObject *watched, QEvent *event)
{
    // The colour scheme changed: the mark takes the box's new colours.
    if (watched == m_box && event->type() == QEvent::PaletteChange && m_count > 0)
        paint();
    return QObject::eventFilter(watched, event);
}

void WordMark::paint()
{
    if (m_count <= 0) {
        if (!m_box->extraSelections().isEmpty())
            m_box->setExtraSelections({});
        return;
    }
    QTextCursor cursor(m_box->document());
    cursor.setPosition(int(m_starts.at(m_first)));
    // Reaches the start of the character after the run, or the end entry when the run is last.
    cursor.setPosition(int(m_starts.at(m_first + m_count)), QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection word;
    word.cursor = cursor;
    const QPalette &palette = m_box->palette();
    word.format.setForeground(palette.color(QPalette::Base));
    word.format.setBackground(palette.color(QPalette::Text));
    // Replaces the box's whole list, so other extra selections on it would be lost.
    m_box->setExtraSelections({ word });
}
