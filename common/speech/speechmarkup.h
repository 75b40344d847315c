#pragma once

#include <QString>
#include <QStringView>

// What the speaker sends speech-dispatcher of a piece, and how long the piece may take.

// `piece` as SSML, with `<mark name="N"/>` before its word N (0-based; the runs of anything but
// white space), so that the service tells each word as it is reached.
QString markedSpeech(QStringView piece);

// The words of `piece` from word `from` (0-based) to the end (all the rest when `count` is -1,
// else `count` words), as one text: what the voice says before its next mark or its end.
QString wordsOf(QStringView piece, qsizetype from, qsizetype count = -1);

// The longest a voice at `rate` (-1 slowest, 0 its own pace, 1 fastest) may plausibly take to
// say `text`: generous, so that only a voice that has stopped goes past it.
qint64 longestSayingMs(QStringView text, double rate);
