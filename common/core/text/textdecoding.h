#pragma once

#include "runtime/work.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// Turns a text file's bytes into text, losing nothing:
// - a UTF-16 byte-order mark (little or big endian) means UTF-16;
// - otherwise every UTF-8 character is UTF-8, a leading byte-order mark dropped, and every byte
//   that belongs to no UTF-8 character (an invalid byte, a character cut short, an overlong
//   form, an encoded surrogate) is its Windows-1252 character, the five bytes Windows-1252
//   leaves unassigned read as in Latin-1. One stray byte changes one character, and a
//   Windows-1252 text, whose high bytes stand alone, reads as Windows-1252.
QString decodeText(QByteArrayView bytes);

// Every byte's Windows-1252 character, the five bytes it leaves unassigned read as in Latin-1:
// what decodeText makes of a byte that belongs to no UTF-8 character.
const std::array<char16_t, 256> &windows1252Characters();

// As decodeText, with the bytes decoded in pieces of `pieceBytes` instead of a MiB: lets tests
// cross the ends of pieces in short texts.
QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes);

// Decodes a file's bytes a block at a time, as they are read, into exactly the text decodeText
// makes of them whole. The pieces of a block are decoded side by side through a ParallelFor.
class TextDecoder
{
public:
    static constexpr qsizetype PIECE_BYTES = qsizetype(1) << 20;

    explicit TextDecoder(qsizetype pieceBytes = PIECE_BYTES);

    // The last bytes of the block before that it could not decode yet: a character or a mark cut
    // short. The next block must begin with them.
    QByteArrayView carried() const { return m_carried; }

    // Decodes `bytes` (carried() first, then the file's next bytes) into `to`, which has room for
    // as many units as `bytes` has bytes; `last` when the file has no more. Returns the units
    // written. Nothing past them is touched, so pieces may decode side by side.
    qsizetype decode(QByteArrayView bytes, bool last, QChar *to, const ParallelFor &parallelFor);

private:
    enum class Encoding { Unknown, Utf8, Utf16LE, Utf16BE };

    qsizetype m_pieceBytes;
    Encoding m_encoding = Encoding::Unknown;
    QByteArray m_carried;
};
