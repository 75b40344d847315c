/*
 * Keeps a map of strings in one small text file. Readers come through values(), which hands out
 * the cached map and parses the file again when stat() tells of another file than the one last
 * read. Changes come through write(), which takes the lock, reads afresh, hands the result to a
 * function and replaces the file if that function altered anything. Both paths share the cached
 * map and the stat() details kept with it.
 */
#include "store/storefile.h"

#include "files/filenames.h"

#include <QByteArray>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

constexpr char kGeneral[] = "General";
// Far more than a program's settings or state need; a larger file is not ours.
constexpr qsizetype kMaxBytes = 1 << 20;

// The keys and values of the [General] group, as QSettings writes them: `key=value` lines,
// blanks around either ignored. Lines of other groups, and any line that is neither a group nor
// a value, are passed over; a group left unclosed means the file is not one of ours.
KeyValueStore::Values parse(const QByteArray &bytes)
{
    KeyValueStore::Values values;
    // Lines ahead of the first header count as [General].
    QString group = QLatin1String(kGeneral);
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // An unclosed header also discards the values gathered from the lines above it.
            if (!line.endsWith(QLatin1Char(']')))
                return {};
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An index of -1 is a line without an equals sign, and 0 is one with an empty key.
        if (group != QLatin1String(kGeneral) || equals <= 0)
            continue;
        // The first equals sign divides the line, so `a=b=c` gives key `a` and value `b=c`. Of two
        // lines with the same key the later one stays.
        values.insert(line.first(equals).trimmed(), line.sliced(equals + 1).trimmed());
    }
    return values;
}

QByteArray text(const KeyValueStore::Values &values)
{
    QByteArray text = QByteArrayLiteral("[General]\n");
    for (auto at = values.cbegin(); at != values.cend(); ++at)
        text += at.key().toUtf8() + '=' + at.value().toUtf8() + '\n';
    return text;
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

// For the application `reader` and the extension `.conf` this gives
// <folder>/readingaids/reader.conf.
QString fileIn(const QString &folder, const QString &application, const char *extension)
{
    return folder + QLatin1Char('/') + QLatin1String(StoreFile::FOLDER) + QLatin1Char('/')
        + application + QLatin1String(extension);
}

QString lockFailure(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::LockFailedError:
        return QStringLiteral("another program kept it locked");
    case QLockFile::PermissionError:
        return QStringLiteral("its folder cannot be written");
    default:
        return QStringLiteral("its lock cannot be taken");
    }
}

} // namespace

// The store keeps a pointer to `writes` without owning it, so that object must outlive the store.
StoreFile::StoreFile(QString path, Privacy privacy, FileWrites &writes)
    : m_path(std::move(path)), m_privacy(privacy), m_writes(&writes)
{
}

StoreFile StoreFile::settings(const QString &application, FileWrites &writes)
{
    return StoreFile(fileIn(configFolder(), application, ".conf"), Privacy::Settings, writes);
}

StoreFile StoreFile::state(const QString &application, FileWrites &writes)
{
    return StoreFile(fileIn(stateFolder(), application, ".state"), Privacy::Private, writes);
}

StoreFile::Seen StoreFile::seen() const
{
    struct stat there
    {
    };
    const std::optional<QByteArray> native = fileNameBytes(m_path);
    // A missing file gives the all-zero Seen, which equals itself, so its absence is remembered
    // too.
    if (!native || ::stat(native->constData(), &there) != 0)
        return {};
    const auto ns = [](const timespec &t) {
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    // The inode tells a file renamed into place from the old one even when size and modification
    // time agree.
    return { there.st_dev, there.st_ino, there.st_size, ns(there.st_mtim), ns(there.st_ctim) };
}

KeyValueStore::Values StoreFile::read() const
{
    // Taken before the bytes are read: if the file changes in between, the older stamp differs at
    // the next look and the file is read again.
    m_seen = seen();
    mode_t kind = 0;
    mode_t permissions = 0;
    const std::optional<QByteArray> bytes = readRegularFile(m_path, kMaxBytes, &kind, &permissions);
    // What others could read or change is no secret of the user's, nor to be trusted.
    if (!bytes || (m_privacy == Privacy::Private && (permissions & (S_IRWXG | S_IRWXO)) != 0))
        return {};
    return parse(*bytes);
}

QString StoreFile::value(const QString &key) const
{
    return values().value(key);
}

void StoreFile::setValue(const QString &key, const QString &value)
{
    // Joined to the values still waiting before the write is tried; they are cleared once a write
    // succeeds.
    m_unkept.insert(key, value);
    if (write([this](const Values &stored) {
            Values values = stored;
            values.insert(m_unkept);
            return values;
        }))
        m_unkept.clear();
}

KeyValueStore::Values StoreFile::values() const
{
    if (!m_read || seen() != m_seen)
        m_read = read();
    return *m_read;
}

void StoreFile::replaceValues(const Values &values)
{
    // Dropped first, or the next setValue() would put old waiting values over the replacement.
    m_unkept.clear();
    write([&values](const Values &) { return values; });
}

void StoreFile::update(const Change &change)
{
    m_unkept.clear();
    write(change);
}

bool StoreFile::write(const Change &change)
{
    QString why;
    bool written = false;
    // The folder comes first because the lock file lies in it.
    if (makeFolderOf(m_path)) {
        QLockFile lock(lockFileOf(m_path));
        lock.setStaleLockTime(LOCK_STALE_MS);
        if (m_writes->lock(lock)) {
            // Read under the lock, so what another copy wrote before is part of what `change` is
            // given.
            m_read = read();
            m_writes->betweenReadAndWrite();
            const Values changed = change(*m_read);
            // An unchanged map counts as written without touching the file.
            written
                = changed == *m_read || replaceRegularFile(m_path, text(changed), *m_writes, &why);
            if (written) {
                m_read = changed;
                // Taken anew so that the store's own write does not look like somebody else's
                // change.
                m_seen = seen();
            }
        } else {
            why = lockFailure(lock.error());
        }
    } else {
        why = QStringLiteral("its folder cannot be made");
    }
    if (!written && m_tell && !m_told) {
        // Set before the call, so a write made from within `m_tell` cannot tell a second time.
        m_told = true;
        m_tell(QStringLiteral(
            "Settings could not be saved: %1. Changes last until the program closes.")
                   .arg(why));
    }
    return written;
}
