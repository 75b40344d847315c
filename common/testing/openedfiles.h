#pragma once

#include "testing/tempfiles.h"

#include <QByteArray>
#include <QString>
#include <QTest>

// A file opened without the dialog (named on the command line) set against the same file chosen
// in the dialog, for the controller tests: both must end in the very same state.
namespace openedfiles {

// The columns "name" (a file made with "bytes", unless it is "(missing)" or "(folder)") and
// "bytes", with a row for the text `text` in the file `textName` and one each for an empty file,
// a missing file and a folder.
inline void addRows(const QString &textName, const QByteArray &text)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("a text") << textName << text;
    QTest::newRow("an empty file") << QStringLiteral("empty.txt") << QByteArray();
    QTest::newRow("a missing file") << QStringLiteral("(missing)") << QByteArray();
    QTest::newRow("a folder") << QStringLiteral("(folder)") << QByteArray();
}

// The path a row names, in `files`: the file `name` written with `bytes`, a file that is not
// there, or the folder itself.
inline QString pathOf(const TempFiles &files, const QString &name, const QByteArray &bytes)
{
    if (name == QLatin1String("(missing)"))
        return files.path(QStringLiteral("gone.txt"));
    if (name == QLatin1String("(folder)"))
        return files.path(QString());
    return files.write(name, bytes);
}

// Opens `path` in `chosen` through its dialog and in `given` as a file named on the command line,
// which must show no dialog. Each is a controller test's fixture: its `controller` with the
// FakeChooser `chooser`.
template<typename Fixture> void openBothWays(Fixture &chosen, Fixture &given, const QString &path)
{
    chosen.chooser.choose(path);
    chosen.controller.onLoad();
    given.chooser.calls.clear();
    given.controller.onOpenFile(path);
    QVERIFY2(given.chooser.calls.isEmpty(), "the dialog is not shown");
}

} // namespace openedfiles
