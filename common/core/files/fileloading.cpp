#include "files/fileloading.h"

#include "files/filenames.h"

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
    FileStamp source;

    // Whatever is thrown ends the load as a failure too: a load never stays under way.
    void prepareFile(
        const QString &path, const PrepareFile &prepare, const ParallelFor &parallelFor)
    {
        try {
            // Looked at before and after the reading: a file that changed meanwhile is known by
            // neither stamp.
            const FileStamp before = stampOf(path);
            const auto identity = identityOf(path);
            outcome = prepare(path, cancelled, parallelFor);
            if (outcome.isLoaded() && (stampOf(path) != before || identityOf(path) != identity))
                outcome = PreparedText::failed(changedWhileReadMessage(path));
            if (outcome.isLoaded())
                source = before;
        } catch (const std::bad_alloc &) {
            outcome = PreparedText::failedAs(notEnoughMemoryFor(path));
        } catch (...) {
            outcome = PreparedText::failedAs(brokenLoadOf(path));
        }
    }

    void prepareText(
        const ReadText &read, const PrepareText &prepare, const ParallelFor &parallelFor)
    {
        try {
            LoadResult text = read(cancelled, parallelFor);
            if (!text.isLoaded()) {
                outcome = PreparedText::failedAs(text);
                return;
            }
            source = stampOfText(text.text());
            outcome = prepare(text.takeText(), cancellable(parallelFor, cancelled));
            if (cancelled.load(std::memory_order_relaxed))
                outcome = PreparedText::cancelled();
        } catch (const std::bad_alloc &) {
            outcome = PreparedText::failed(QStringLiteral(
                "Cannot load the text: there is not enough memory for a text this large."));
        } catch (...) {
            outcome = PreparedText::failed(QStringLiteral(
                "Cannot load the text: the reading of it failed on an error of this program's."));
        }
    }
};

FileLoading::FileLoading(WorkRunner &runner, PrepareFile prepare, LoadListener &listener)
    : m_runner(runner), m_prepare(std::move(prepare)), m_listener(listener)
{
}

FileLoading::~FileLoading()
{
    if (m_job)
        m_job->cancelled = true;
}

void FileLoading::start(const QString &path)
{
    const std::shared_ptr<Job> job = newJob();
    // The work holds only what is its own: the path, the way to prepare, and its job.
    auto work = [job, path, prepare = m_prepare](const ParallelFor &parallelFor) {
        job->prepareFile(path, prepare, parallelFor);
    };
    m_runner.start(std::move(work), whenDone(job, shownFileName(path)));
}

void FileLoading::startText(ReadText read, PrepareText prepare, const QString &name)
{
    const std::shared_ptr<Job> job = newJob();
    auto work = [job, read = std::move(read), prepare = std::move(prepare)](
                    const ParallelFor &parallelFor) {
        job->prepareText(read, prepare, parallelFor);
    };
    m_runner.start(std::move(work), whenDone(job, name));
}

void FileLoading::cancel()
{
    if (!m_job)
        return;
    m_job->cancelled = true;
    m_job.reset();
    m_listener.onLoadingChanged(false);
}

std::shared_ptr<FileLoading::Job> FileLoading::newJob()
{
    if (m_job)
        m_job->cancelled = true;
    m_job = std::make_shared<Job>();
    m_listener.onLoadingChanged(true);
    return m_job;
}

std::function<void()> FileLoading::whenDone(std::shared_ptr<Job> job, QString name)
{
    return [this, job = std::move(job), name = std::move(name),
               lifetime = std::weak_ptr<int>(m_lifetime)] {
        // Gone, replaced or cancelled meanwhile: the outcome is nobody's.
        if (lifetime.expired() || m_job != job)
            return;
        m_job.reset();
        m_listener.onLoadingChanged(false);
        m_listener.onLoaded(std::move(job->outcome), job->source, name);
    };
}
