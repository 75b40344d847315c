#include "store/qtsettingscopy.h"

#include "store/regularfile.h"

#include <QByteArray>
#include <QFile>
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

QtSettingsCopy::QtSettingsCopy()
{
    Copy &copy = theCopy();
    if (copy.users++ > 0)
        return;
    mode_t kind = 0;
    copy.taken = readRegularFile(userFile(), kMaxBytes, &kind);
    copy.mayGoBack = kind == 0 || copy.taken.has_value();
    // A folder of a new name each time: Qt keeps what it read of a settings file by its name.
    copy.folder = std::make_unique<QTemporaryDir>();
    if (!copy.folder->isValid()) {
        pointQtAt(QLatin1String(kNowhere));
        return;
    }
    if (copy.taken && !copy.taken->isEmpty()) {
        QFile file(copyFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(*copy.taken);
    }
    pointQtAt(copy.folder->path());
}

QtSettingsCopy::~QtSettingsCopy()
{
    Copy &copy = theCopy();
    if (--copy.users > 0)
        return;
    if (copy.mayGoBack && copy.folder->isValid()) {
        QFile file(copy.folder->filePath(QLatin1String(kFileName)));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray written = file.readAll();
            if (written != copy.taken.value_or(QByteArray()))
                replaceRegularFile(userFile(), written);
        }
    }
    pointQtAt(configFolder());
    copy.folder.reset();
    copy.taken.reset();
}
