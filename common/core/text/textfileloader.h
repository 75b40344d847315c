#pragma once

#include <QString>

#include <functional>

class FileChooser;

// The four values both programs hand to the file chooser before showing it.
struct OpenDialogSettings
{
    QString title = QStringLiteral("File Open");
    QString defaultExt = QStringLiteral("*.Txt");
    QString filter
        = QStringLiteral("Text Files(*.txt)|*.txt|Richtext Files(*.rtf)|*.rtf|All Files(*.*)|*.*");
    QString fileName = QStringLiteral("*.Txt");
};

// The outcome of a load: the text (possibly empty), a cancel, or a failure with a sentence for
// the user that names the file and the reason.
class LoadResult
{
public:
    enum class Status { Loaded, Cancelled, Failed };

    static LoadResult loaded(QString text) { return { Status::Loaded, std::move(text), {} }; }
    static LoadResult cancelled() { return { Status::Cancelled, {}, {} }; }
    static LoadResult failed(QString message) { return { Status::Failed, {}, std::move(message) }; }

    Status status() const { return m_status; }
    bool isLoaded() const { return m_status == Status::Loaded; }
    // The loaded text; taking it leaves the result empty.
    QString takeText() { return std::move(m_text); }
    const QString &text() const { return m_text; }
    const QString &message() const { return m_message; }

private:
    LoadResult(Status status, QString text, QString message)
        : m_status(status), m_text(std::move(text)), m_message(std::move(message))
    {
    }

    Status m_status;
    QString m_text;
    QString m_message;
};

// Asks the user for a file through `chooser` (configured with OpenDialogSettings, in the order
// title, default extension, filter, file name) and reads it. Shows no message itself.
LoadResult loadTextFile(FileChooser &chooser);

// Reads the regular file at `path` and decodes it (see decodeText): what it held when it was
// opened, up to the size the system then gave, however it grows meanwhile; a file that gives no
// size (those of /proc) to its end. Anything else — a folder, a FIFO, a device, a socket, a
// missing file — is refused without blocking and without creating anything, and so is a name
// that no file can have (see fileNameBytes). `path` names the file as fileNameFromBytes does.
LoadResult readTextFile(const QString &path);

// For tests: `hook` runs inside readTextFile between its look at the path and its opening of
// it, on the thread that reads, which is where another program may swap the file for something
// else. An empty one takes it away.
void setBetweenLookAndOpen(std::function<void()> hook);

// Where readTextFile does its work: the look, the opening, the reading and the decoding, which
// touch nothing but the file and memory of their own, and may run on any thread. Without a runner
// set, the work runs in the calling thread, which waits for it; a program with windows sets one
// that keeps them painted meanwhile (see windowedreading.h). Every load goes through here, however
// its file was chosen.
class ReadRunner
{
public:
    virtual ~ReadRunner() = default;
    // Runs `work` to its end, and returns once it has.
    virtual void run(const std::function<void()> &work) = 0;
};

// Sets the runner of every later readTextFile (null: the calling thread) and returns the one
// before.
ReadRunner *setReadRunner(ReadRunner *runner);

// The sentence of a path that could not be opened, with the system's reason for `error`:
// "Cannot open “name”: reason."
QString cannotOpenMessage(const QString &path, int error);

// The failure readTextFile gives for a file whose text does not fit in memory, for use by what
// makes more of the text once it is read.
LoadResult notEnoughMemoryFor(const QString &path);
