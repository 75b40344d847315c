#include "store/storefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kGeneral[] = "General";
// Far more than a program's settings or state need; a larger file is not ours.
constexpr qsizetype kMaxBytes = 1 << 20;

// The bytes of the regular file at `path`. Opening does not wait for a writer or touch a device,
// and the look at what was opened is made after the opening, so no swap of the name between a
// look and the open can make it block. Empty when there is no regular file to read; `kind` is
// then 0 for nothing there, else the st_mode kind of what is.
QByteArray readRegularFile(const QString &path, mode_t *kind)
{
    *kind = 0;
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Something that cannot be opened is still there to be kept.
        struct stat there
        {
        };
        if (errno != ENOENT && ::lstat(QFile::encodeName(path).constData(), &there) == 0)
            *kind = there.st_mode & S_IFMT;
        return {};
    }
    QByteArray bytes;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) == 0) {
        *kind = opened.st_mode & S_IFMT;
        if (S_ISREG(opened.st_mode) && opened.st_size <= kMaxBytes) {
            bytes.resize(qsizetype(opened.st_size));
            qsizetype used = 0;
            while (used < bytes.size()) {
                const ssize_t got
                    = ::read(fd, bytes.data() + used, std::size_t(bytes.size() - used));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                used += got;
            }
            bytes.truncate(used);
        }
    }
    ::close(fd);
    return bytes;
}

// The keys and values of the [General] group, as QSettings writes them: `key=value` lines,
// blanks around either ignored. Lines of other groups, and any line that is neither a group nor
// a value, are passed over; a group left unclosed means the file is not one of ours.
QMap<QString, QString> parse(const QByteArray &bytes)
{
    QMap<QString, QString> values;
    QString group = QLatin1String(kGeneral);
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return {};
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (group != QLatin1String(kGeneral) || equals <= 0)
            continue;
        values.insert(line.first(equals).trimmed(), line.sliced(equals + 1).trimmed());
    }
    return values;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace

StoreFile::StoreFile(QString path) : m_path(std::move(path)) { }

StoreFile StoreFile::settings(const QString &application)
{
    return StoreFile(configFolder() + QLatin1Char('/') + QLatin1String(FOLDER) + QLatin1Char('/')
        + application + QLatin1String(".conf"));
}

QMap<QString, QString> StoreFile::read(bool *writable) const
{
    mode_t kind = 0;
    const QByteArray bytes = readRegularFile(m_path, &kind);
    if (writable)
        *writable = kind == 0 || kind == S_IFREG;
    return parse(bytes);
}

QString StoreFile::value(const QString &key) const
{
    return read().value(key);
}

void StoreFile::setValue(const QString &key, const QString &value)
{
    bool writable = false;
    QMap<QString, QString> values = read(&writable);
    if (!writable)
        return;
    values.insert(key, value);
    QByteArray text = QByteArrayLiteral("[General]\n");
    for (auto at = values.cbegin(); at != values.cend(); ++at)
        text += at.key().toUtf8() + '=' + at.value().toUtf8() + '\n';
    if (!QDir().mkpath(QFileInfo(m_path).path()))
        return;
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}
