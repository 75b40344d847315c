#pragma once

#include <QByteArrayView>
#include <QString>

// Turns a text file's bytes into text, losing nothing:
// - a UTF-16 byte-order mark (little or big endian) means UTF-16;
// - bytes that are valid UTF-8 are UTF-8, a leading byte-order mark dropped;
// - anything else is Windows-1252, the five bytes it leaves unassigned read as in Latin-1,
//   so that every byte becomes exactly one character.
QString decodeText(QByteArrayView bytes);

// As decodeText, with UTF-8 checked and decoded `pieceBytes` at a time instead of 64 KiB:
// lets tests cross the ends of pieces in short texts.
QString decodeTextInPieces(QByteArrayView bytes, qsizetype pieceBytes);

// Windows-1252 alone, for every byte one character.
QString decodeWindows1252(QByteArrayView bytes);

// Every UTF-8 character as UTF-8 and every other byte as its Windows-1252 character.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);
