#pragma once

#include <QByteArrayView>
#include <QString>

// Turns a text file's bytes into text, losing nothing:
// - a UTF-16 byte-order mark (little or big endian) means UTF-16;
// - otherwise every UTF-8 character is UTF-8, a leading byte-order mark dropped, and every byte
//   that belongs to no UTF-8 character (an invalid byte, a character cut short, an overlong
//   form, an encoded surrogate) is its Windows-1252 character, the five bytes Windows-1252
//   leaves unassigned read as in Latin-1. One stray byte changes one character, and a
//   Windows-1252 text, whose high bytes stand alone, reads as Windows-1252.
QString decodeText(QByteArrayView bytes);

// As decodeText, with UTF-8 decoded `pieceBytes` at a time instead of a MiB: lets tests cross
// the ends of pieces in short texts.
QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes);
