#pragma once

#include <QString>
#include <QStringList>

// The Open dialog's answer to the one name typed into its name box and confirmed, decided here
// rather than in the dialog, so that it needs no window. Its refusals are worded as the
// loader's.
struct TypedNameChoice
{
    enum class Outcome {
        AsTyped, // the path names something: the dialog opens the file or enters the folder
        Resolved, // the name with the default extension names a file: `path`, as named on disk
        Refused, // nothing to open: `message` says why; empty for a pattern, which names no file
    };
    Outcome outcome = Outcome::AsTyped;
    QString path;
    QString message;
};

// `typedPath` is the absolute path the dialog made of the typed name, and `error` what the system
// said of it: 0 when it finds a file or folder there, following links, and otherwise its errno.
// `folderFiles` are files of the path's folder. A name without a dot that names nothing gets
// `defaultExt` ("*.Txt", ".Txt" and "Txt" alike): a file of the folder named so, in any case,
// is chosen, the one spelled exactly so first. A name that is a pattern ("*" or "?") is refused
// without a word; a name no file can have (a NUL in it) is refused saying so, and anything else
// that names nothing is refused with the system's reason.
TypedNameChoice decideTypedName(
    const QString &typedPath, int error, const QStringList &folderFiles, const QString &defaultExt);

// decideTypedName with what the file system says of `typedPath`, and with the files of its
// folder named as the name with the default extension would be, in any case.
TypedNameChoice chooseTypedName(const QString &typedPath, const QString &defaultExt);
