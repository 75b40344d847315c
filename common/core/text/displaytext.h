#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Never ending inside a surrogate pair; every line break and tab (CR LF too) one blank.
QString oneLineText(QStringView text, qsizetype maxUnits);

// A base and the thirty marks Unicode's stream-safe format allows, even all beyond the BMP: a
// letter under thousands of accents takes a box seconds to lay out, and reads as its first few.
constexpr qsizetype kMaxShownCharacterUnits = 64;

// CR LF and a lone CR each made the line break the box understands; a character longer than
// kMaxShownCharacterUnits cut short. `starts` gets where each character begins, then the end.
QString multiLineText(QStringView text, QList<qsizetype> *starts = nullptr);

// A line feed, CR, vertical tab, form feed, NEL, or Unicode's line or paragraph separator.
bool isLineBreak(QChar c);
