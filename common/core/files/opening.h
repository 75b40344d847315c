#pragma once

#include "files/fileloading.h"
#include "files/offeredtext.h"
#include "files/opendialog.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Clipboard;
class FileChooser;
class WorkRunner;

// What a controller does as texts are opened for it, on the window's thread.
class OpeningListener : public LoadListener
{
public:
    // Another text is about to be loaded in place of the one held.
    virtual void beforeLoad() = 0;
    virtual void onNothingToOpen(const QString &why) = 0;
};

// How a program makes what it shows of a file, and of a text that comes from no file.
struct TextPreparation
{
    FileLoading::PrepareFile file;
    FileLoading::PrepareText text;
};

// Every way a reader opens a text, all loaded alike, one at a time: the File Open dialog, a path,
// a drop, the clipboard, the standard input.
class Opening
{
public:
    Opening(FileChooser &chooser, WorkRunner &runner, TextPreparation prepare,
        OpeningListener &listener);

    std::optional<QString> choose() { return m_dialog.choose(); }
    void openFile(const QString &path);
    // openFile for a caller that has made ready for the load itself.
    void loadFile(const QString &path) { m_loading.start(path); }
    // The first of the files that is on this computer; with none, the reader is told why.
    void openDropped(const QList<QUrl> &urls);
    // Files copied in a file manager are opened as a drop of them.
    void openClipboard(Clipboard &clipboard);
    void openDroppedText(const OfferedText &offered);
    // Read to its end.
    void openPiped(int fd);
    void cancel() { m_loading.cancel(); }
    bool isLoading() const { return m_loading.isLoading(); }

private:
    void openText(FileLoading::ReadText read, const QString &name);

    OpeningListener &m_listener;
    FileLoading::PrepareText m_prepareText;
    OpenDialog m_dialog;
    FileLoading m_loading;
};

// The part of a controller the window's ways of opening a text are bound to, alike in both
// programs; the controller does the rest as an OpeningListener.
class OpeningController : private OpeningListener
{
public:
    void onOpenFile(const QString &path) { m_opening.openFile(path); }
    void onDrop(const QList<QUrl> &urls) { m_opening.openDropped(urls); }
    void onPasteText(Clipboard &clipboard) { m_opening.openClipboard(clipboard); }
    void onDropText(const OfferedText &offered) { m_opening.openDroppedText(offered); }
    void onOpenPipedText(int fd) { m_opening.openPiped(fd); }
    bool isLoading() const { return m_opening.isLoading(); }

protected:
    OpeningController(FileChooser &chooser, WorkRunner &runner, TextPreparation prepare)
        : m_opening(chooser, runner, std::move(prepare), *this)
    {
    }
    Opening &opening() { return m_opening; }

private:
    Opening m_opening;
};
