#pragma once

#include "files/filestamp.h"
#include "runtime/work.h"
#include "text/preparedtext.h"

#include <QString>

#include <functional>
#include <memory>

// Told of the loads a FileLoading runs, always on the window's thread.
class LoadListener
{
public:
    virtual ~LoadListener() = default;
    virtual void onLoadingChanged(bool loading) = 0;
    // `name` is what the reader knows the text by: the file's name, or "the clipboard's text".
    virtual void onLoaded(PreparedText outcome, const FileStamp &source, const QString &name) = 0;
};

// A file or a text read and prepared off the window's thread by the WorkRunner, one at a time:
// starting another or cancelling lets the one under way go, and its outcome never comes. A file
// that changed while it was read, and work that threw, end as failures.
class FileLoading
{
public:
    using PrepareFile = std::function<PreparedText(
        const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor)>;
    // For a text that comes from no file: the clipboard's, a drop's, the standard input's.
    using ReadText
        = std::function<LoadResult(const CancelFlag &cancel, const ParallelFor &parallelFor)>;
    using PrepareText = std::function<PreparedText(QString text, const ParallelFor &parallelFor)>;

    FileLoading(WorkRunner &runner, PrepareFile prepare, LoadListener &listener);
    ~FileLoading();
    FileLoading(const FileLoading &) = delete;
    FileLoading &operator=(const FileLoading &) = delete;

    void start(const QString &path);
    // Its stamp knows the text by its digest.
    void startText(ReadText read, PrepareText prepare, const QString &name);
    void cancel();
    bool isLoading() const { return m_job != nullptr; }

private:
    struct Job;

    std::shared_ptr<Job> newJob();
    std::function<void()> whenDone(std::shared_ptr<Job> job, QString name);

    WorkRunner &m_runner;
    PrepareFile m_prepare;
    LoadListener &m_listener;
    std::shared_ptr<Job> m_job; // the load under way
    // Expires with this object, so that an end still queued for the event loop does nothing.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>();
};
