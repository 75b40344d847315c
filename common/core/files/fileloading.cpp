#include "files/fileloading.h"

#include "files/droppedfiles.h"
#include "files/filenames.h"

#include <QScopedValueRollback>

#include <new>
#include <sys/stat.h>
#include <utility>

namespace {

// Which file the name leads to: one put in its place has another, whatever its size and time.
std::pair<dev_t, ino_t> identityOf(const QString &path)
{
    struct stat there
    {
    };
    const std::optional<QByteArray> native = fileNameBytes(path);
    if (!native || ::stat(native->constData(), &there) != 0)
        return {};
    return { there.st_dev, there.st_ino };
}

} // namespace

struct FileLoading::Job
{
    CancelFlag cancelled = false;
    PreparedText outcome;
    FileStamp file;

    // The work of startText, off the window's thread.
    void prepareText(const ReadText &read, const PrepareText &prepare, const ForEach &forEach)
    {
        try {
            LoadResult text = read(cancelled, forEach);
            if (!text.isLoaded()) {
                outcome = PreparedText::failedAs(text);
                return;
            }
            file = stampOfText(text.text());
            outcome = prepare(text.takeText(), cancellable(forEach, cancelled));
            if (cancelled.load(std::memory_order_relaxed))
                outcome = PreparedText::cancelled();
        } catch (const std::bad_alloc &) {
            outcome = PreparedText::failed(QStringLiteral(
                "Cannot load the text: there is not enough memory for a text this large."));
        } catch (...) {
            // As a file's load: a load never stays under way.
            outcome = PreparedText::failed(QStringLiteral(
                "Cannot load the text: the reading of it failed on an error of this program's."));
        }
    }
};

FileLoading::FileLoading(
    FileChooser &dialog, WorkRunner &runner, Prepare prepare, Done done, Busy busy, Tell tell)
    : m_dialog(dialog),
      m_runner(runner),
      m_prepare(std::move(prepare)),
      m_done(std::move(done)),
      m_busy(std::move(busy)),
      m_tell(std::move(tell))
{
}

FileLoading::~FileLoading()
{
    if (m_job)
        m_job->cancelled = true;
}

std::optional<QString> FileLoading::choose()
{
    // The dialog runs an event loop of its own, in which a drop may come; it is never opened a
    // second time over itself.
    if (m_choosing)
        return std::nullopt;
    const QScopedValueRollback<bool> choosing(m_choosing, true);
    return chooseTextFile(m_dialog);
}

std::optional<QString> FileLoading::droppedFile(const QList<QUrl> &urls)
{
    const QString path = firstLocalFile(urls);
    if (!path.isEmpty())
        return path;
    m_tell(nothingToOpenIn(urls));
    return std::nullopt;
}

void FileLoading::start(const QString &path)
{
    if (m_job)
        m_job->cancelled = true;
    auto job = std::make_shared<Job>();
    m_job = job;
    setBusy(true);
    // The work holds only what is its own: the path, the way to prepare, and its job.
    auto work = [job, path, prepare = m_prepare](const ForEach &forEach) {
        try {
            // Looked at before and after the reading: a file that changed meanwhile is known by
            // neither stamp.
            const FileStamp before = stampOf(path);
            const auto identity = identityOf(path);
            job->outcome = prepare(path, job->cancelled, forEach);
            if (job->outcome.isLoaded()
                && (stampOf(path) != before || identityOf(path) != identity))
                job->outcome = PreparedText::failed(changedWhileReadMessage(path));
            if (job->outcome.isLoaded())
                job->file = before;
        } catch (const std::bad_alloc &) {
            job->outcome = PreparedText::failedAs(notEnoughMemoryFor(path));
        } catch (...) {
            // Anything else thrown ends the load as a failure too: a load never stays under way.
            job->outcome = PreparedText::failedAs(brokenLoadOf(path));
        }
    };
    auto done = [this, job, path, alive = std::weak_ptr<int>(m_alive)] {
        // Gone, replaced or cancelled meanwhile: the outcome is nobody's.
        if (alive.expired() || m_job != job)
            return;
        m_job.reset();
        setBusy(false);
        m_done(std::move(job->outcome), job->file, path);
    };
    m_runner.start(std::move(work), std::move(done));
}

void FileLoading::cancel()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    m_job.reset();
    setBusy(false);
}

void FileLoading::setBusy(bool loading)
{
    if (m_busy)
        m_busy(loading);
}

std::shared_ptr<FileLoading::Job> FileLoading::newJob()
{
    if (m_job)
        m_job->cancelled = true;
    m_job = std::make_shared<Job>();
    setBusy(true);
    return m_job;
}

void FileLoading::startText(ReadText read, PrepareText prepare, TextDone done)
{
    const std::shared_ptr<Job> job = newJob();
    auto work
        = [job, read = std::move(read), prepare = std::move(prepare)](const ForEach &forEach) {
              job->prepareText(read, prepare, forEach);
          };
    auto finish = [this, job, done = std::move(done), alive = std::weak_ptr<int>(m_alive)] {
        if (alive.expired() || m_job != job)
            return;
        m_job.reset();
        setBusy(false);
        done(std::move(job->outcome), job->file);
    };
    m_runner.start(std::move(work), std::move(finish));
}
