#pragma once

#include "runtime/work.h"

#include <QString>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

class FileChooser;

// The filter's last entry names the documents read as text (see formatOf).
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

// A load ends in a text (possibly empty), a cancel, or a failure whose sentence names the file
// and the reason.
template<typename Text> class LoadOutcome
{
public:
    enum class Status { Loaded, Cancelled, Failed };

    static LoadOutcome loaded(Text text) { return { Status::Loaded, std::move(text), {} }; }
    static LoadOutcome cancelled() { return { Status::Cancelled, {}, {} }; }
    static LoadOutcome failed(QString message)
    {
        return { Status::Failed, {}, std::move(message) };
    }
    // The same cancel or failure, for what is made of the other's text.
    template<typename Other> static LoadOutcome failedAs(const LoadOutcome<Other> &other)
    {
        return { Status(int(other.status())), {}, other.message() };
    }

    LoadOutcome() = default;

    Status status() const { return m_status; }
    bool isLoaded() const { return m_status == Status::Loaded; }
    Text takeText() { return std::move(m_text); }
    const Text &text() const { return m_text; }
    const QString &message() const { return m_message; }

private:
    LoadOutcome(Status status, Text text, QString message)
        : m_status(status), m_text(std::move(text)), m_message(std::move(message))
    {
    }

    Status m_status = Status::Cancelled;
    Text m_text;
    QString m_message;
};

using LoadResult = LoadOutcome<QString>;

// The File Open dialog set up with OpenDialogSettings, in that order: the path chosen, or nothing
// on a cancel.
std::optional<QString> chooseTextFile(FileChooser &chooser);

// A file that gives no size (those of /proc) and goes on past this is refused before it can take
// all the memory there is.
constexpr qsizetype UNSIZED_TEXT_LIMIT_BYTES = qsizetype(256) << 20;

// The system calls a load makes, for a test to stand in a file no folder can hold (one without
// a size and without an end).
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

// The file opened (`opened`, as fstat told when it was) and the one `native` names are still the
// same: no other size, time of change or file.
bool stillAsOpened(
    const FileCalls &calls, int fd, const QByteArray &native, const struct stat &opened);

// Only a regular file is opened, without blocking; a file that changes while it is read fails
// (changedWhileReadMessage), as its text would match neither what it was nor what it became.
// Safe on any thread; `cancel` is looked at before every read.
LoadResult readTextFile(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor);
LoadResult readTextFile(const QString &path, const CancelFlag &cancel,
    const ParallelFor &parallelFor, const FileCalls &calls);
LoadResult readTextFile(const QString &path);

// Where readTextFileInto puts the text as it is decoded, a block at a time.
class TextSink
{
public:
    virtual ~TextSink() = default;
    // Called once, first: the file's size in bytes, or 0 when it gives none.
    virtual void sizeHint(qsizetype bytes) = 0;
    // Space for `units` more units of text, which are written there next.
    virtual QChar *spaceFor(qsizetype units) = 0;
    // `units` were written to the space; `last` when the file has no more.
    virtual void commit(qsizetype units, bool last) = 0;
};

// So that the whole file's bytes are never held at once.
constexpr qsizetype READ_BLOCK_BYTES = qsizetype(32) << 20;

// So that what is made of the text is made as it comes; the outcome holds no text.
LoadResult readTextFileInto(const QString &path, TextSink &sink, const CancelFlag &cancel,
    const ParallelFor &parallelFor, qsizetype blockBytes = READ_BLOCK_BYTES,
    const FileCalls &calls = systemFileCalls());

// The sentences that name the file, for the reader.
QString cannotOpenMessage(const QString &path, int error);
QString changedWhileReadMessage(const QString &path);
// For a load's work that threw: an error of the program's, not the file's.
LoadResult brokenLoadOf(const QString &path);
LoadResult notEnoughMemoryFor(const QString &path);
