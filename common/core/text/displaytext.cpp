/*
 * Turns a text into what a box can show: one function cuts and blanks it unit by unit, the other
 * walks it by whole characters and shortens only overlong ones.
 */
#include "text/displaytext.h"

#include "text/graphemetext.h"

namespace {

bool isBreakOrTab(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QString oneLineText(QStringView text, qsizetype maxUnits)
{
    qsizetype size = std::min(text.size(), std::max<qsizetype>(maxUnits, 0));
    // With a limit of 3, "ab" and an emoji (4 units) would end on the emoji's first half, so only
    // "ab" is shown.
    if (size > 0 && size < text.size() && QChar::isHighSurrogate(text[size - 1].unicode()))
        --size;
    QString shown;
    shown.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (!isBreakOrTab(c)) {
            shown.append(QChar(c));
            continue;
        }
        shown.append(QLatin1Char(' '));
        // The bound is the cut, not the text's end: a CR LF split by the cut still gives one
        // blank.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
    }
    return shown;
}

QString multiLineText(QStringView text, QList<qsizetype> *starts)
{
    QString shown;
    shown.reserve(text.size());
    const GraphemeText characters(text.toString());
    characters.forEachCharacter([&shown, starts](QStringView c) {
        // Taken before the append, and added to whatever the list already holds. "a\r\nb" gives 0,
        // 1, 2 and finally 3, offsets in the shown text, not in `text`.
        if (starts)
            starts->append(shown.size());
        qsizetype size = std::min(c.size(), kMaxShownCharacterUnits);
        if (size < c.size() && QChar::isHighSurrogate(c[size - 1].unicode()))
            --size;
        // CR LF is one character, and a lone CR another.
        if (c.front() == QLatin1Char('\r'))
            shown.append(QLatin1Char('\n'));
        else
            shown.append(c.first(size));
    });
    // With this end, character i spans entries i to i + 1, the last one included; an empty text
    // adds a single 0.
    if (starts)
        starts->append(shown.size());
    return shown;
}
