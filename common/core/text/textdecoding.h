#pragma once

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

// As decodeText, with UTF-8 decoded `pieceBytes` at a time instead of 64 KiB: lets tests cross
// the ends of pieces in short texts.
QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes);
