#include "store/qtsettingscopy.h"

#include "store/regularfile.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr char kFileName[] = "QtProject.conf";
// Far more than the notes of every Qt program's dialogs; a larger file is left as it is.
constexpr qsizetype kMaxBytes = 16 << 20;
// Where Qt is pointed when no private folder can be made: a path under a file, which can neither
// be read nor made, not even by root.
constexpr char kNowhere[] = "/dev/null/readingaids";

struct Copy
{
    int users = 0;
    std::unique_ptr<QTemporaryDir> folder;
    std::optional<QByteArray> taken; // the user's file as it was read, if it was
    bool mayGoBack = false; // a regular file read whole was there, or nothing
    FileWrites *writes = nullptr;
};

Copy &theCopy()
{
    static Copy copy;
    return copy;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Makes `bytes` the file at `path`, in the copy's folder; whether they were written whole.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every value Qt set in `now` that differs from what it read, `was`, with a null for each value
// it removed.
QMap<QString, QVariant> changesBetween(const QSettings &was, const QSettings &now)
{
    QMap<QString, QVariant> changes;
    const QStringList before = was.allKeys();
    const QStringList after = now.allKeys();
    for (const QString &key : after) {
        const QVariant value = now.value(key);
        if (!was.contains(key) || was.value(key) != value)
            changes.insert(key, value);
    }
    for (const QString &key : before) {
        if (!now.contains(key))
            changes.insert(key, QVariant());
    }
    return changes;
}

// Writes `changes` into the user's file as it is now, under the lock QSettings takes for it, so
// that what other Qt programs wrote there meanwhile stays.
void writeBack(const Copy &copy, const QMap<QString, QVariant> &changes)
{
    const QString user = QtSettingsCopy::userFile();
    QLockFile lock(lockFileOf(user));
    lock.setStaleLockTime(LOCK_STALE_MS);
    if (!makeFolderOf(user) || !copy.writes->lock(lock))
        return;
    mode_t kind = 0;
    const std::optional<QByteArray> there = readRegularFile(user, kMaxBytes, &kind);
    if (kind != 0 && !there)
        return;
    copy.writes->betweenReadAndWrite();
    const QString merged = copy.folder->filePath(QStringLiteral("merged.conf"));
    if (!writeFile(merged, there.value_or(QByteArray())))
        return;
    {
        QSettings settings(merged, QSettings::IniFormat);
        for (auto at = changes.cbegin(); at != changes.cend(); ++at) {
            if (at->isValid())
                settings.setValue(at.key(), *at);
            else
                settings.remove(at.key());
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return;
    }
    const std::optional<QByteArray> bytes = readRegularFile(merged, kMaxBytes, &kind);
    if (bytes && bytes != there)
        replaceRegularFile(user, *bytes, *copy.writes);
}

// Where Qt's settings of the user's own (QSettings::UserScope) are kept.
void pointQtAt(const QString &folder)
{
    // On Linux the native format is the INI one; both are pointed, so that neither reaches the
    // user's file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace

QString QtSettingsCopy::userFile()
{
    return configFolder() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString QtSettingsCopy::copyFile()
{
    const Copy &copy = theCopy();
    if (copy.users == 0 || !copy.folder || !copy.folder->isValid())
        return {};
    return copy.folder->filePath(QLatin1String(kFileName));
}

QtSettingsCopy::QtSettingsCopy(FileWrites &writes)
{
    Copy &copy = theCopy();
    if (copy.users++ > 0)
        return;
    copy.writes = &writes;
    mode_t kind = 0;
    copy.taken = readRegularFile(userFile(), kMaxBytes, &kind);
    copy.mayGoBack = kind == 0 || copy.taken.has_value();
    // A folder of a new name each time: Qt keeps what it read of a settings file by its name.
    copy.folder = std::make_unique<QTemporaryDir>();
    if (!copy.folder->isValid()) {
        pointQtAt(QLatin1String(kNowhere));
        return;
    }
    // A copy short of what was read would make its values look removed: nothing then goes back.
    if (copy.taken && !copy.taken->isEmpty() && !writeFile(copyFile(), *copy.taken))
        copy.mayGoBack = false;
    pointQtAt(copy.folder->path());
}

QtSettingsCopy::~QtSettingsCopy()
{
    Copy &copy = theCopy();
    if (--copy.users > 0)
        return;
    if (copy.mayGoBack && copy.folder->isValid()) {
        const QString taken = copy.folder->filePath(QStringLiteral("taken.conf"));
        if (writeFile(taken, copy.taken.value_or(QByteArray()))) {
            QMap<QString, QVariant> changes;
            {
                const QSettings was(taken, QSettings::IniFormat);
                const QSettings now(
                    copy.folder->filePath(QLatin1String(kFileName)), QSettings::IniFormat);
                if (was.status() == QSettings::NoError && now.status() == QSettings::NoError)
                    changes = changesBetween(was, now);
            }
            if (!changes.isEmpty())
                writeBack(copy, changes);
        }
    }
    pointQtAt(configFolder());
    copy.folder.reset();
    copy.taken.reset();
}
