#include "files/droppedfiles.h"

#include "files/filenames.h"

#include <QSysInfo>

namespace {

// file:///path, and file://HOST/path where HOST is this computer. Any other host is another
// computer's file, which a local path would name wrongly.
bool isOnThisComputer(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString firstLocalFile(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        // The path alone: QUrl::toLocalFile() would write a host into it as "//host/path". Its
        // bytes as the address spells them: QUrl's own decoding turns a name that is not UTF-8
        // into U+FFFD, which names no file.
        if (!isOnThisComputer(url) || url.path().isEmpty())
            continue;
        return fileNameFromBytes(
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    return {};
}

QString nothingToOpenIn(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return QStringLiteral("Nothing that was dropped names a file.");
    return QString::fromUtf8(
        "Cannot open \u201c%1\u201d: only a file on this computer can be opened.")
        .arg(urls.first().toDisplayString());
}
