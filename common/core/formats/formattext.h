#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

enum class TextFormat { Plain, Epub, Pdf, Html, Markdown, Odt, Docx };

// EPUB, PDF, ODT and DOCX only when the extension and the signature in the first
// FORMAT_SIGNATURE_BYTES agree; HTML and Markdown by the extension alone; anything else is Plain.
TextFormat formatOf(const QString &path, QByteArrayView firstBytes);
constexpr qsizetype FORMAT_SIGNATURE_BYTES = 64;

// Whether the first bytes are worth a look.
bool mayHaveFormat(const QString &path);

// Html, Markdown and Plain only; a failure's sentence names no file.
LoadResult textOfBytes(TextFormat format, const QByteArray &bytes, const CancelFlag &cancel);

// Nothing for a plain text, which readTextFile reads. Refuses what is not a regular file without
// blocking, as readTextFile does.
std::optional<LoadResult> readFormattedFile(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor);
