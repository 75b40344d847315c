/*
 * Gathers a document's text so that breaks are remembered first and written only when more text
 * follows. Calls for lines, blank lines and row cells only set pending marks, and flush() turns
 * these into characters just before words() or verbatim() appends its next run. That is why no
 * break comes first, and take() drops those still pending at the end. Inside a table row line ends
 * become spaces, so the row stays on one line.
 */
#include "formats/readingtext.h"

namespace {

bool isSpace(QChar c)
{
    // The white space of HTML and XML; a no-break space is a character to keep.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

} // namespace

void ReadingText::flush()
{
    // One mark wins and the others are dropped: line feeds over a cell gap, a gap over a space. So
    // "a ", then cell(), then " b" leaves two spaces between a and b, not four.
    if (!m_text.isEmpty()) {
        if (m_feeds > 0)
            m_text.append(QString(m_feeds, u'\n'));
        else if (m_gap)
            m_text.append(u"  ");
        else if (m_space)
            m_text.append(u' ');
    }
    m_feeds = 0;
    m_space = m_gap = false;
}

void ReadingText::words(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (isSpace(text[i])) {
            m_space = true;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !isSpace(text[end]))
            ++end;
        flush();
        m_text.append(text.sliced(i, end - i));
        i = end;
    }
}

void ReadingText::verbatim(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            // A CR LF is one line end.
            if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            if (m_rows > 0)
                m_space = true;
            else
                ++m_feeds;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        flush();
        m_text.append(text.sliced(i, end - i));
        i = end;
    }
}

void ReadingText::lineBreak()
{
    // Asking twice still gives one line feed, while verbatim() adds one for each line end it
    // meets.
    if (m_rows > 0)
        m_space = true;
    else
        m_feeds = std::max(m_feeds, 1);
}

void ReadingText::blankLine()
{
    if (m_rows > 0)
        m_space = true;
    else
        m_feeds = std::max(m_feeds, 2);
}

void ReadingText::beginRow()
{
    // Asked for before m_rows goes up, since within a row lineBreak() gives only a space; endRow()
    // lowers the count first for the same reason.
    if (m_rows == 0)
        lineBreak();
    ++m_rows;
    m_firstCell = true;
}

void ReadingText::cell()
{
    if (m_rows == 0)
        return;
    if (!m_firstCell) {
        m_space = false;
        m_gap = true;
    }
    m_firstCell = false;
}

void ReadingText::endRow()
{
    if (m_rows == 0)
        return;
    --m_rows;
    if (m_rows == 0)
        lineBreak();
}

QString ReadingText::take()
{
    m_feeds = 0;
    m_space = m_gap = false;
    // The room grown for appending is given back: the text is held as long as it is read.
    m_text.squeeze();
    return std::move(m_text);
}
