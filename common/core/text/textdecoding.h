#pragma once

#include "runtime/work.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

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
