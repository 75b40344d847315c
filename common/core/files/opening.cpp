/*
 * Brings each way of opening a text down to one of two calls on m_loading: start() for a path,
 * startText() for a function that reads the text. openFile and openText call beforeLoad() first;
 * when there is nothing to open, the listener gets only the reason.
 */
#include "files/opening.h"

#include "files/droppedfiles.h"
#include "text/pipedtext.h"

Opening::Opening(
    FileChooser &chooser, WorkRunner &runner, TextPreparation prepare, OpeningListener &listener)
    : m_listener(listener),
      m_prepareText(std::move(prepare.text)),
      m_dialog(chooser),
      m_loading(runner, std::move(prepare.file), listener)
{
}

void Opening::openFile(const QString &path)
{
    m_listener.beforeLoad();
    m_loading.start(path);
}

void Opening::openDropped(const QList<QUrl> &urls)
{
    const QString path = firstLocalFile(urls);
    if (path.isEmpty())
        m_listener.onNothingToOpen(nothingToOpenIn(urls));
    else
        openFile(path);
}

void Opening::openClipboard(Clipboard &clipboard)
{
    const OfferedText offered = clipboard.text();
    // Files must be tested first: whyNothingOnClipboard gives no reason against them, so they
    // would go on to readingOf as plain text.
    if (offered.kind == OfferedText::Kind::Files)
        openDropped(offered.files);
    else if (const QString why = whyNothingOnClipboard(offered); !why.isEmpty())
        m_listener.onNothingToOpen(why);
    else
        openText(readingOf(offered), QStringLiteral("the clipboard's text"));
}

void Opening::openDroppedText(const OfferedText &offered)
{
    openText(readingOf(offered), QStringLiteral("the dropped text"));
}

void Opening::openPiped(int fd)
{
    // The descriptor is read when the lambda runs, not here, so it must stay open until then.
    openText([fd](const CancelFlag &cancel,
                 const ParallelFor &parallelFor) { return readPipedText(fd, cancel, parallelFor); },
        QStringLiteral("the standard input's text"));
}

void Opening::openText(FileLoading::ReadText read, const QString &name)
{
    m_listener.beforeLoad();
    // m_prepareText is not moved from, as the next text needs it again.
    m_loading.startText(std::move(read), m_prepareText, name);
}
