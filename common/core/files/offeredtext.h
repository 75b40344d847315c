#pragma once

#include "files/fileloading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// Text another program offers the reader: what the clipboard holds, or what was dropped on the
// window.
struct OfferedText
{
    enum class Kind {
        Plain, // `plain` is the text
        Html, // `html` is the bytes of a web page, UTF-8 unless the page says otherwise
        Files, // `files` are addresses of files, as a file manager copies them
        Empty, // nothing, or an empty text
        Picture, // a picture, and no text
        Other, // something else, and no text
        NoAnswer, // the program that holds it did not answer in time
    };

    Kind kind = Kind::Empty;
    QString plain;
    QByteArray html;
    QList<QUrl> files;
};

// The clipboard as a controller reads it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // What the clipboard holds now, read on the window's thread within a short time: a program
    // that holds it and does not answer is given up on (NoAnswer), never waited for long.
    virtual OfferedText text() = 0;
};

// Why the clipboard, holding `offered`, gives nothing to read: a sentence for the reader; empty
// when it holds text.
QString whyNothingOnClipboard(const OfferedText &offered);

// How the text of `offered` (Plain or Html) is read when it is loaded (FileLoading::startText):
// a page as the text a browser shows of it.
FileLoading::ReadText readingOf(const OfferedText &offered);
