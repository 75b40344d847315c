#pragma once

#include <QString>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

// Every character boundary of `text`, from 0 to its size, as ICU's character break iterator
// finds them walking the whole text at once: the reference the characters of GraphemeText, the
// crawl and the pages are checked against. Empty if ICU has no character break iterator.
inline std::vector<qsizetype> icuBoundaries(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        return {};
    const icu::UnicodeString alias(
        false, reinterpret_cast<const UChar *>(text.utf16()), std::int32_t(text.size()));
    it->setText(alias);
    std::vector<qsizetype> out;
    for (std::int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
        out.push_back(b);
    return out;
}
