#pragma once

#include <QByteArray>
#include <QString>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>

// The text a file's bytes must give, worked out byte by byte with ICU's string functions and its
// Windows-1252 converter rather than with the converter the loader streams through: the
// reference the loader's decoding is checked against.
//   - A UTF-16 mark: every pair of bytes after it is one code unit, lone surrogates and further
//     marks included; an odd last byte is a replacement character.
//   - Otherwise a leading UTF-8 mark is dropped; then, at each byte, the shortest run of bytes
//     that ICU takes as exactly one well-formed UTF-8 character is that character, and a byte
//     that starts none is its Windows-1252 character.
inline QString referenceDecoding(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text;
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        for (qsizetype i = 2; i + 1 < n; i += 2)
            text.append(QChar(char16_t(little ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1])));
        if (n % 2)
            text.append(QChar(0xFFFD));
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cp1252 = ucnv_open("windows-1252", &status);
    qsizetype i = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    while (i < n) {
        UChar units[4];
        std::int32_t length = 0;
        qsizetype taken = 0;
        for (qsizetype size = 1; size <= 4 && i + size <= n && taken == 0; ++size) {
            status = U_ZERO_ERROR;
            // No substitute: ICU refuses anything ill-formed, a character cut short included.
            u_strFromUTF8WithSub(units, 4, &length, bytes.constData() + i, std::int32_t(size),
                U_SENTINEL, nullptr, &status);
            const bool one = length == 1 || (length == 2 && U16_IS_LEAD(units[0]));
            if (U_SUCCESS(status) && one)
                taken = size;
        }
        if (taken == 0) {
            status = U_ZERO_ERROR;
            length = ucnv_toUChars(cp1252, units, 4, bytes.constData() + i, 1, &status);
            taken = 1;
        }
        text.append(reinterpret_cast<const QChar *>(units), length);
        i += taken;
    }
    ucnv_close(cp1252);
    return text;
}
