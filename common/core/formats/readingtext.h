#pragma once

#include <QString>
#include <QStringView>

// The text of a document as it is gathered, in reading order: runs of white space between words
// become one space, a paragraph or a heading ends its line, a chapter, page or section is
// followed by a blank line, and no break or space comes first or last.
class ReadingText
{
public:
    // Words, white space within and around them made one space.
    void words(QStringView text);
    // Text as it is, its spaces and line feeds kept (preformatted text, a page's lines).
    void verbatim(QStringView text);
    // The next text starts a new line (inside a table row: a space).
    void lineBreak();
    // The next text starts after a blank line.
    void blankLine();

    // A table row is one line, its cells two spaces apart.
    void beginRow();
    void cell();
    void endRow();

    qsizetype size() const { return m_text.size(); }
    QString take();

private:
    void flush();

    QString m_text;
    int m_feeds = 0;
    bool m_space = false;
    bool m_gap = false;
    int m_rows = 0;
    bool m_firstCell = false;
};
