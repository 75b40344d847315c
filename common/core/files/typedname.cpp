#include "files/typedname.h"

#include "files/filenames.h"
#include "text/textfileloader.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// "*.Txt" and ".Txt" both mean the extension "Txt".
QString bareExtension(QString extension)
{
    while (extension.startsWith(QLatin1Char('*')) || extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return extension;
}

bool isPattern(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The name with the default extension, or an empty string when the name has an extension of its
// own or there is no default.
QString withDefaultExtension(const QString &name, const QString &defaultExt)
{
    const QString extension = bareExtension(defaultExt);
    if (name.isEmpty() || name.contains(QLatin1Char('.')) || extension.isEmpty())
        return {};
    return name + QLatin1Char('.') + extension;
}

} // namespace

TypedNameChoice decideTypedName(
    const QString &typedPath, int error, const QStringList &folderFiles, const QString &defaultExt)
{
    using Outcome = TypedNameChoice::Outcome;
    const QFileInfo typed(typedPath);
    const QString name = typed.fileName();
    // Pasted, a NUL would cut the name the system sees short, and another file would open.
    if (const QString why = whyNoFileIsNamed(typedPath); !why.isEmpty())
        return { Outcome::Refused, {},
            QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(readableFileName(name), why) };
    if (error == 0)
        return { Outcome::AsTyped, typedPath, {} };
    if (isPattern(name))
        return { Outcome::Refused, {}, {} };
    // Qt's own default suffix would be added to every name without a dot, even to a file that
    // exists under that name; here only a name that finds nothing gets it.
    if (const QString wanted = withDefaultExtension(name, defaultExt); !wanted.isEmpty()) {
        const QDir folder = typed.absoluteDir();
        if (folderFiles.contains(wanted))
            return { Outcome::Resolved, folder.filePath(wanted), {} };
        for (const QString &file : folderFiles) {
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                return { Outcome::Resolved, folder.filePath(file), {} };
        }
    }
    if (error == ENOENT)
        return { Outcome::Refused, {},
            QStringLiteral("%1\nFile not found.\nCheck the file name and try again.")
                .arg(readableFileName(name)) };
    // A link that loops, a folder that may not be entered, a name too long for the system: the
    // system's own reason, as the loader gives it.
    return { Outcome::Refused, {}, cannotOpenMessage(typedPath, error) };
}

TypedNameChoice chooseTypedName(const QString &typedPath, const QString &defaultExt)
{
    struct stat found
    {
    };
    const std::optional<QByteArray> native = fileNameBytes(typedPath);
    const int error = !native ? EINVAL : ::stat(native->constData(), &found) == 0 ? 0 : errno;
    QStringList candidates;
    const QFileInfo typed(typedPath);
    if (native && error != 0 && !isPattern(typed.fileName())) {
        if (QString wanted = withDefaultExtension(typed.fileName(), defaultExt);
            !wanted.isEmpty()) {
            // QDir's name filters ignore case unless told otherwise; "[" would open a set of
            // characters in one, and "[[]" is the character itself.
            wanted.replace(QLatin1Char('['), QLatin1String("[[]"));
            candidates = typed.absoluteDir().entryList(
                { wanted }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        }
    }
    return decideTypedName(typedPath, error, candidates, defaultExt);
}
