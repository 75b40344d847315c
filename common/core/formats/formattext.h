#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The kinds of file whose text is not their bytes.
enum class TextFormat { Plain, Epub, Pdf, Html, Markdown, Odt, Docx };

// What the file at `path`, beginning with `firstBytes`, is read as. EPUB, PDF, ODT and DOCX only
// when the name's extension and the first bytes agree (a zip's or a PDF's signature); HTML
// (.html, .htm, .xhtml) and Markdown (.md, .markdown) by the extension alone; anything else,
// .txt and .rtf among them, is Plain. Only the first FORMAT_SIGNATURE_BYTES are looked at.
TextFormat formatOf(const QString &path, QByteArrayView firstBytes);
constexpr qsizetype FORMAT_SIGNATURE_BYTES = 64;

// Whether the extension alone says the file may be other than plain text, so that its first
// bytes are worth a look.
bool mayHaveFormat(const QString &path);

// The text a reader reads of `bytes` held in memory, for Html, Markdown and Plain (decoded as a
// text file is); any other format fails. A failure's message is a whole sentence without a
// file's name: "This text cannot be read: reason."
LoadResult textOfBytes(TextFormat format, const QByteArray &bytes, const CancelFlag &cancel);

// The text of the file at `path` when it is read as something other than plain text, or nothing
// when it is plain text (then it is read as before, by readTextFile). Refuses what is not a
// regular file without blocking, as readTextFile does; messages name the file.
std::optional<LoadResult> readFormattedFile(
    const QString &path, const CancelFlag &cancel, const ForEach &forEach);
