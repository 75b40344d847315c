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

// The bytes of the regular file at `path`. What is there is looked at before it is opened, so
// that a FIFO, a folder or a device is never opened, and what was opened is looked at again, so
// that a name pointed elsewhere meanwhile cannot make the opening wait or the reading block.
// Empty when there is no regular file to read; `kind` is then 0 for nothing there, else the
// st_mode kind of what is.
QByteArray readRegularFile(const QString &path, mode_t *kind)
{
    *kind = 0;
    const QByteArray native = QFile::encodeName(path);
    struct stat there
    {
    };
    if (::stat(native.constData(), &there) != 0) {
        // Something that cannot be looked at through its name is still there to be kept.
        struct stat link
        {
        };
        if (errno != ENOENT && ::lstat(native.constData(), &link) == 0)
            *kind = link.st_mode & S_IFMT;
        return {};
    }
    *kind = there.st_mode & S_IFMT;
    if (!S_ISREG(there.st_mode) || there.st_size > kMaxBytes)
        return {};
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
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

// Makes the folder `path` and those it is in, each that is missing the user's alone; whether it
// is there now.
bool makeFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent == path || !makeFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0
        || (errno == EEXIST && QFileInfo(path).isDir());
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

// $XDG_STATE_HOME, which the desktop's rules ignore unless it is an absolute path; else
// ~/.local/state.
QString stateFolder()
{
    const QString given = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(given))
        return QDir::cleanPath(given);
    return QDir::homePath() + QLatin1String("/.local/state");
}

QString fileIn(const QString &folder, const QString &application, const char *extension)
{
    return folder + QLatin1Char('/') + QLatin1String(StoreFile::FOLDER) + QLatin1Char('/')
        + application + QLatin1String(extension);
}

} // namespace

StoreFile::StoreFile(QString path) : m_path(std::move(path)) { }

StoreFile StoreFile::settings(const QString &application)
{
    return StoreFile(fileIn(configFolder(), application, ".conf"));
}

StoreFile StoreFile::state(const QString &application)
{
    return StoreFile(fileIn(stateFolder(), application, ".state"));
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
    write(values);
}

QMap<QString, QString> StoreFile::values() const
{
    return read();
}

void StoreFile::replaceValues(const QMap<QString, QString> &values)
{
    bool writable = false;
    read(&writable);
    if (writable)
        write(values);
}

void StoreFile::write(const QMap<QString, QString> &values) const
{
    QByteArray text = QByteArrayLiteral("[General]\n");
    for (auto at = values.cbegin(); at != values.cend(); ++at)
        text += at.key().toUtf8() + '=' + at.value().toUtf8() + '\n';
    if (!makeFolder(QFileInfo(m_path).path()))
        return;
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}
