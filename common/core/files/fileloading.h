#pragma once

#include "files/filestamp.h"
#include "runtime/work.h"
#include "text/preparedtext.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FileChooser;

// How a controller loads a file, whether chosen in the File Open dialog, named on the command
// line or dropped on the window. A load is a state: the file is read, decoded and prepared off
// the window's thread by the WorkRunner, and the controller takes the prepared text in one call
// of `done` on the window's thread, with the stamp of the file it came from. A file that changed
// while it was read, and work that threw, end as failures told in `done`. Nothing on the window's
// thread waits for a file.
//
// One load at a time: starting another cancels the one under way, whose outcome then never
// comes, and the runner ends the old work before it begins the new.
class FileLoading
{
public:
    // Reads and prepares the file at `path`; runs off the window's thread.
    using Prepare = std::function<PreparedText(
        const QString &path, const CancelFlag &cancel, const ForEach &forEach)>;
    // `path` is the file as it was asked for.
    using Done
        = std::function<void(PreparedText outcome, const FileStamp &file, const QString &path)>;
    // Whether a load is under way, told each time that changes.
    using Busy = std::function<void(bool loading)>;
    // Tells the user why a drop opened nothing.
    using Tell = std::function<void(const QString &message)>;
    // Reads a text that comes from no file (the clipboard's, a drop's, the standard input's);
    // runs off the window's thread.
    using ReadText = std::function<LoadResult(const CancelFlag &cancel, const ForEach &forEach)>;
    // Makes of such a text what the program shows; runs off the window's thread.
    using PrepareText = std::function<PreparedText(QString text, const ForEach &forEach)>;
    // Takes the outcome of startText, with the stamp that knows the text by its digest.
    using TextDone = std::function<void(PreparedText outcome, const FileStamp &text)>;

    FileLoading(
        FileChooser &dialog, WorkRunner &runner, Prepare prepare, Done done, Busy busy, Tell tell);
    // A load under way is told to stop, and its outcome never comes.
    ~FileLoading();
    FileLoading(const FileLoading &) = delete;
    FileLoading &operator=(const FileLoading &) = delete;

    // Shows the File Open dialog, set up as both programs set it up: the path chosen, or nothing
    // on a cancel, and while the dialog is already up.
    std::optional<QString> choose();
    // The file a drop opens: the first of the dropped files that is on this computer. With none,
    // the user is told and nothing is returned.
    std::optional<QString> droppedFile(const QList<QUrl> &urls);

    void start(const QString &path);
    // A text from no file, loaded as start() loads a file: one load at a time either way, and
    // `done` is called as start's `done` is, or never.
    void startText(ReadText read, PrepareText prepare, TextDone done);
    // Ends the load under way, if any: its outcome never comes.
    void cancel();
    bool isLoading() const { return m_job != nullptr; }

private:
    struct Job;

    void setBusy(bool loading);
    // The job that replaces the load under way, if any.
    std::shared_ptr<Job> newJob();

    FileChooser &m_dialog;
    WorkRunner &m_runner;
    Prepare m_prepare;
    Done m_done;
    Busy m_busy;
    Tell m_tell;
    bool m_choosing = false;
    std::shared_ptr<Job> m_job; // the load under way
    std::shared_ptr<int> m_alive = std::make_shared<int>(); // outlived by no `done` of ours
};
