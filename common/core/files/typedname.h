#pragma once

#include <QString>
#include <QStringList>

// The Open dialog's answer to a name typed into its name box, decided here so it needs no window.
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

// `error` is stat()'s errno for `typedPath`, 0 when something is there. A name without a dot that
// names nothing gets `defaultExt`, matched in any case, exact spelling first; a pattern ("*",
// "?") is refused without a word.
TypedNameChoice decideTypedName(
    const QString &typedPath, int error, const QStringList &folderFiles, const QString &defaultExt);

// decideTypedName with what the file system says.
TypedNameChoice chooseTypedName(const QString &typedPath, const QString &defaultExt);
