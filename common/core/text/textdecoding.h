#pragma once

#include "runtime/work.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// 0 for no well-formed UTF-8 character at `in` (Unicode's table 3-7: no overlong form, no
// surrogate, nothing past U+10FFFF). Inline: the decoder's inner loop calls it.
inline int utf8Length(const unsigned char *in, qsizetype left)
{
    const unsigned b0 = in[0];
    const auto within = [](unsigned b, unsigned low, unsigned high) {
        return b >= low && b <= high;
    };
    if (b0 < 0x80)
        return 1;
    if (b0 < 0xC2)
        return 0;
    if (b0 < 0xE0)
        return left >= 2 && within(in[1], 0x80, 0xBF) ? 2 : 0;
    if (b0 < 0xF0) {
        const unsigned low = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = b0 == 0xED ? 0x9F : 0xBF;
        return left >= 3 && within(in[1], low, high) && within(in[2], 0x80, 0xBF) ? 3 : 0;
    }
    if (b0 < 0xF5) {
        const unsigned low = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned high = b0 == 0xF4 ? 0x8F : 0xBF;
        const bool whole = left >= 4 && within(in[1], low, high) && within(in[2], 0x80, 0xBF)
            && within(in[3], 0x80, 0xBF);
        return whole ? 4 : 0;
    }
    return 0;
}

// Losing nothing: a UTF-16 byte-order mark means UTF-16; otherwise UTF-8, with every byte of no
// UTF-8 character read as Windows-1252 (its five unassigned bytes as Latin-1), so one stray byte
// changes one character and a Windows-1252 text reads as one.
QString decodeText(QByteArrayView bytes);

// The five bytes Windows-1252 leaves unassigned read as in Latin-1.
const std::array<char16_t, 256> &windows1252Characters();

// For tests to cross the ends of pieces in short texts.
QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes);

// A block at a time, as the bytes are read, into exactly what decodeText makes of them whole.
class TextDecoder
{
public:
    static constexpr qsizetype PIECE_BYTES = qsizetype(1) << 20;

    explicit TextDecoder(qsizetype pieceBytes = PIECE_BYTES);

    // A character or a mark cut short at the end of the block before: the next block begins
    // with them.
    QByteArrayView carried() const { return m_carried; }

    // `to` has room for as many units as `bytes` has bytes; returns the units written, and
    // touches nothing past them.
    qsizetype decode(QByteArrayView bytes, bool last, QChar *to, const ParallelFor &parallelFor);

private:
    enum class Encoding { Unknown, Utf8, Utf16LE, Utf16BE };

    qsizetype m_pieceBytes;
    Encoding m_encoding = Encoding::Unknown;
    QByteArray m_carried;
};
