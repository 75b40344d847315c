/*
 * Sorts what another program offers into a reason why there is nothing to read, or a function that
 * later yields its text.
 */
#include "files/offeredtext.h"

#include "formats/formattext.h"

QString whyNothingOnClipboard(const OfferedText &offered)
{
    switch (offered.kind) {
    case OfferedText::Kind::Plain:
    case OfferedText::Kind::Html:
    case OfferedText::Kind::Files:
        return {};
    case OfferedText::Kind::Empty:
        return QStringLiteral("The clipboard is empty: there is no text on it to read.");
    case OfferedText::Kind::Picture:
        return QStringLiteral("The clipboard holds a picture, not a text to read.");
    case OfferedText::Kind::Other:
        return QStringLiteral("The clipboard holds no text to read.");
    case OfferedText::Kind::NoAnswer:
        return QStringLiteral("The program that holds the clipboard does not answer. Copy the "
                              "text again, and then paste it here.");
    }
    // The switch has no default, so a compiler can warn when a new Kind is left out.
    return {};
}

FileLoading::ReadText readingOf(const OfferedText &offered)
{
    // Each lambda holds its own copy of the data, since it may run after `offered` is gone.
    // Whatever is not Html is read from `plain`, so callers must sort out the other kinds first.
    if (offered.kind == OfferedText::Kind::Html)
        return [html = offered.html](const CancelFlag &cancel, const ForEach &) {
            return textOfBytes(TextFormat::Html, html, cancel);
        };
    return [text = offered.plain](const CancelFlag &, const ForEach &) {
        return LoadResult::loaded(text);
    };
}
