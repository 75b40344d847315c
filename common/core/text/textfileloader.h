#pragma once

#include "runtime/work.h"

#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

class FileChooser;

// The four values both programs hand to the file chooser before showing it. The filter's last
// entry names the documents read as text (see formatOf).
struct OpenDialogSettings
{
    QString title = QStringLiteral("File Open");
    QString defaultExt = QStringLiteral("*.Txt");
    QString filter
        = QStringLiteral("Text Files(*.txt)|*.txt|Richtext Files(*.rtf)|*.rtf|All Files(*.*)|*.*"
                         "|Books and documents|*.epub;*.pdf;*.odt;*.docx;*.html;*.htm;*.xhtml;"
                         "*.md;*.markdown");
    QString fileName = QStringLiteral("*.Txt");
};

// The outcome of a load: what was made of the file (a text, possibly empty), a cancel, or a
// failure with a sentence for the user that names the file and the reason.
template<typename Text> class Loaded
{
public:
    enum class Status { Loaded, Cancelled, Failed };

    static Loaded loaded(Text text) { return { Status::Loaded, std::move(text), {} }; }
    static Loaded cancelled() { return { Status::Cancelled, {}, {} }; }
    static Loaded failed(QString message) { return { Status::Failed, {}, std::move(message) }; }
    // The same cancel or failure, for what is made of this one's text.
    template<typename Other> static Loaded failedAs(const Loaded<Other> &other)
    {
        return { Status(int(other.status())), {}, other.message() };
    }

    Loaded() = default;

    Status status() const { return m_status; }
    bool isLoaded() const { return m_status == Status::Loaded; }
    // The loaded text; taking it leaves the result empty.
    Text takeText() { return std::move(m_text); }
    const Text &text() const { return m_text; }
    const QString &message() const { return m_message; }

private:
    Loaded(Status status, Text text, QString message)
        : m_status(status), m_text(std::move(text)), m_message(std::move(message))
    {
    }

    Status m_status = Status::Cancelled;
    Text m_text;
    QString m_message;
};

using LoadResult = Loaded<QString>;

// Asks the user for a file through `chooser`, configured with OpenDialogSettings in the order
// title, default extension, filter, file name: the path chosen, or nothing on a cancel.
std::optional<QString> chooseTextFile(FileChooser &chooser);

// chooseTextFile, then readTextFile of the file chosen. Shows no message itself.
LoadResult loadTextFile(FileChooser &chooser);

// The most read of a regular file that gives no size (those of /proc and /sys): one that goes on
// past it is refused, as one too large for memory is, before it can take all the memory there is.
constexpr qsizetype UNSIZED_TEXT_LIMIT_BYTES = qsizetype(256) << 20;

// The calls a load makes of the system for one file: the system's own, or a test's that stands in
// for a file no folder of its own can hold (one without a size and without an end).
class FileCalls
{
public:
    virtual ~FileCalls() = default;
    virtual int lookAt(const char *name, struct stat *details) const;
    virtual int open(const char *name, int flags) const;
    virtual int detailsOf(int fd, struct stat *details) const;
    virtual ssize_t read(int fd, char *to, std::size_t bytes) const;
};
const FileCalls &systemFileCalls();

// Reads the regular file at `path` and decodes it (see decodeText): what it held when it was
// opened, up to the size the system then gave; a file that gives no size (those of /proc) to its
// end, up to UNSIZED_TEXT_LIMIT_BYTES. A file whose size, time of change or identity (the file
// its name leads to) changes while it is read fails with changedWhileReadMessage: its text would
// match neither what it was nor what it became. Anything else (a folder, a FIFO, a device, a
// socket, a missing file) is refused without blocking and without creating anything, and so is a
// name that no file can have (see fileNameBytes); `path` names the file as fileNameFromBytes
// does. It touches nothing but the file and memory of its own, so it may run on any thread; the
// pieces of each block are decoded through `forEach`, and a set `cancel` ends it with a cancelled
// outcome within a read.
LoadResult readTextFile(const QString &path, const CancelFlag &cancel, const ForEach &forEach);
LoadResult readTextFile(
    const QString &path, const CancelFlag &cancel, const ForEach &forEach, const FileCalls &calls);
// The same on the calling thread alone, never cancelled.
LoadResult readTextFile(const QString &path);

// Where readTextFileInto puts the text as it is decoded, a block at a time.
class TextSink
{
public:
    virtual ~TextSink() = default;
    // Before any room is asked for: the file's size in bytes, or 0 when it gives none.
    virtual void expect(qsizetype bytes) = 0;
    // Room for `units` more units of text, written there next.
    virtual QChar *room(qsizetype units) = 0;
    // `units` units were written to the room; `last` when the file has no more.
    virtual void took(qsizetype units, bool last) = 0;
};

// The bytes read and decoded at a time: the whole file's bytes are never held at once.
constexpr qsizetype READ_BLOCK_BYTES = qsizetype(32) << 20;

// readTextFile, with the text handed to `sink` a block of `blockBytes` at a time instead of kept
// whole: what is made of it may be made as it comes. The outcome holds no text.
LoadResult readTextFileInto(const QString &path, TextSink &sink, const CancelFlag &cancel,
    const ForEach &forEach, qsizetype blockBytes = READ_BLOCK_BYTES,
    const FileCalls &calls = systemFileCalls());

// The sentence of a path that could not be opened, with the system's reason for `error`:
// "Cannot open “name”: reason."
QString cannotOpenMessage(const QString &path, int error);

// The sentence of a file that changed while it was read: "“name” changed while it was read."
QString changedWhileReadMessage(const QString &path);

// The failure of a load whose work stopped on an error of its own (an exception), not the file's.
LoadResult brokenLoadOf(const QString &path);

// The failure readTextFile gives for a file whose text does not fit in memory, for use by what
// makes more of the text once it is read.
LoadResult notEnoughMemoryFor(const QString &path);
