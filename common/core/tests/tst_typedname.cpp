/*
 * Checks what becomes of a file name that a user types into a dialog: taken as typed, resolved to
 * a file with the default extension, or refused with a message. decideTypedName gets the system's
 * error and the folder's files as arguments, so the first test can invent both. chooseTypedName
 * gets just the path and the extension, so the second test builds real files, links and folders
 * for it. Both tests compare the outcome, the path and the message, and a row with nothing chosen
 * expects an empty path.
 */
#include "files/typedname.h"
#include "testing/hostilefiles.h"
#include "testing/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

using Outcome = TypedNameChoice::Outcome;
// Lets the enumeration travel through QVariant, which the columns and QFETCH of a Qt test rely on.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The wording for a name that finds nothing (ENOENT), with the name on a line of its own. Other
// errors are told by cannotOpen with the system's reason.
QString notFound(const QString &name)
{
    return name + QStringLiteral("\nFile not found.\nCheck the file name and try again.");
}

QString cannotOpen(const QString &name, const char *why)
{
    return QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(name, QLatin1String(why));
}

// A name pasted with a NUL in it, and what the user is told of it.
const QString kWithNul = QString::fromUtf16(u"drop.txt\0.evil", 14);
// The name above is given as 14 units, 8 for drop.txt, 1 for the NUL and 5 for .evil, since
// without a count it would end at the NUL. In the message the NUL appears as two visible
// characters, a backslash and a zero.
const QString kNulTold = cannotOpen(
    QStringLiteral("drop.txt\\0.evil"), "a file's name cannot hold a NUL character (shown as \\0)");

} // namespace

class tst_TypedName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decides_data();
    void decides();
    void looksUpTheFileSystem_data();
    void looksUpTheFileSystem();
};

void tst_TypedName::decides_data()
{
    QTest::addColumn<QString>("typed"); // in the folder /home/reader/docs
    QTest::addColumn<int>("error"); // what the system said of it
    QTest::addColumn<QStringList>("folderFiles");
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("chosen"); // in the same folder
    QTest::addColumn<QString>("message");

    const QString ext = QStringLiteral("*.Txt");
    const QStringList none;
    // README.Txt is there as a lure: with error 0 the typed name exists, so the extension must not
    // be tried.
    QTest::newRow("a file that is there is taken as typed, without a dot too")
        << "README" << 0 << QStringList { "README.Txt" } << ext << Outcome::AsTyped << "README"
        << QString();
    QTest::newRow("a folder is taken as typed: the dialog enters it")
        << "letters" << 0 << none << ext << Outcome::AsTyped << "letters" << QString();
    QTest::newRow("a name that finds nothing gets the default extension")
        << "notes" << ENOENT << QStringList { "notes.Txt" } << ext << Outcome::Resolved
        << "notes.Txt" << QString();
    QTest::newRow("the extension matches in any case")
        << "report" << ENOENT << QStringList { "REPORT.TXT" } << ext << Outcome::Resolved
        << "REPORT.TXT" << QString();
    QTest::newRow("so does the name") << "RePort" << ENOENT << QStringList { "report.txt" } << ext
                                      << Outcome::Resolved << "report.txt" << QString();
    // "notes" with the extension .Txt gives notes.Txt, which is in the list as it stands.
    // NOTES.TXT comes earlier and matches when case is ignored, so taking the first loose match
    // would fail here.
    QTest::newRow("the exact spelling comes first")
        << "notes" << ENOENT << QStringList { "NOTES.TXT", "notes.Txt", "Notes.txt" } << ext
        << Outcome::Resolved << "notes.Txt" << QString();
    QTest::newRow("the default given as .Txt")
        << "notes" << ENOENT << QStringList { "notes.Txt" } << ".Txt" << Outcome::Resolved
        << "notes.Txt" << QString();
    QTest::newRow("the default given as Txt")
        << "notes" << ENOENT << QStringList { "notes.Txt" } << "Txt" << Outcome::Resolved
        << "notes.Txt" << QString();
    // Near misses: one goes on after the extension, one has no extension, and one lacks a letter
    // of the name. The whole name must match, not a part of it.
    QTest::newRow("another file of the folder is not taken")
        << "notes" << ENOENT << QStringList { "notes.txt.old", "notes", "note.Txt" } << ext
        << Outcome::Refused << QString() << notFound("notes");
    QTest::newRow("no default extension: a name that finds nothing is refused")
        << "notes" << ENOENT << QStringList { "notes.Txt" } << QString() << Outcome::Refused
        << QString() << notFound("notes");
    // The dot in notes.old counts as an extension already given, so notes.old.Txt is not taken
    // although it is there.
    QTest::newRow("a name with a dot gets no extension")
        << "notes.old" << ENOENT << QStringList { "notes.old.Txt" } << ext << Outcome::Refused
        << QString() << notFound("notes.old");
    QTest::newRow("a missing name is refused")
        << "absent.txt" << ENOENT << none << ext << Outcome::Refused << QString()
        << notFound("absent.txt");
    QTest::newRow("a pattern is refused without a word")
        << "*.Txt" << ENOENT << QStringList { "notes.Txt" } << ext << Outcome::Refused << QString()
        << QString();
    // A file called note?.Txt is in the list, yet the question mark decides first. The empty
    // message is part of the rule: a pattern is refused silently.
    QTest::newRow("a question mark makes a pattern too")
        << "note?" << ENOENT << QStringList { "note?.Txt" } << ext << Outcome::Refused << QString()
        << QString();
    QTest::newRow("a link that loops: the system's reason")
        << "loop.txt" << ELOOP << none << ext << Outcome::Refused << QString()
        << cannotOpen("loop.txt", "Too many levels of symbolic links");
    // The typed name has a folder in it, but the message names its last part alone.
    QTest::newRow("a folder that may not be entered: the system's reason")
        << "locked/notes.txt" << EACCES << none << ext << Outcome::Refused << QString()
        << cannotOpen("notes.txt", "Permission denied");
    // This name would be due for the extension, but the folder could not be listed. The user must
    // hear of the permission and not that the file was not found.
    QTest::newRow("no extension, in a folder that may not be read: the system's reason")
        << "locked/notes" << EACCES << none << ext << Outcome::Refused << QString()
        << cannotOpen("notes", "Permission denied");
    const QString tooLong = QString(300, u'n') + QStringLiteral(".txt");
    QTest::newRow("a name too long for the system: the system's reason")
        << tooLong << ENAMETOOLONG << none << ext << Outcome::Refused << QString()
        << cannotOpen(tooLong, "File name too long");
    QTest::newRow("a file taken for a folder: the system's reason")
        << "plain.txt/inside.txt" << ENOTDIR << none << ext << Outcome::Refused << QString()
        << cannotOpen("inside.txt", "Not a directory");
    // Error 0 says that the system found something, namely drop.txt. Judged by the error alone,
    // the name would be taken as typed.
    QTest::newRow("a NUL: refused, whatever the system found up to it")
        << kWithNul << 0 << none << ext << Outcome::Refused << QString() << kNulTold;
}

void tst_TypedName::decides()
{
    QFETCH(QString, typed);
    QFETCH(int, error);
    QFETCH(QStringList, folderFiles);
    QFETCH(QString, defaultExt);
    QFETCH(Outcome, outcome);
    QFETCH(QString, chosen);
    QFETCH(QString, message);

    const QDir docs(QStringLiteral("/home/reader/docs"));
    const TypedNameChoice choice
        = decideTypedName(docs.filePath(typed), error, folderFiles, defaultExt);
    QCOMPARE(choice.outcome, outcome);
    // filePath of an empty name would give the folder itself, so a row without a chosen file has
    // to expect an empty string directly.
    QCOMPARE(choice.path, chosen.isEmpty() ? QString() : docs.filePath(chosen));
    QCOMPARE(choice.message, message);
}

void tst_TypedName::looksUpTheFileSystem_data()
{
    QTest::addColumn<QString>("kind"); // of hostile::makeSpecial, or "locked" or "file"
    QTest::addColumn<QString>("typed"); // the name typed, in the folder of files
    QTest::addColumn<QStringList>("files"); // the files made there first
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");

    const QStringList none;
    QTest::newRow("a file without a dot") << "file"
                                          << "README" << QStringList { "README", "README.txt" }
                                          << Outcome::AsTyped << "README" << QString();
    // report.rtf has the right name and the wrong extension, so it must be passed over for
    // REPORT.TXT.
    QTest::newRow("the extension found in any case")
        << "file"
        << "report" << QStringList { "REPORT.TXT", "report.rtf" } << Outcome::Resolved
        << "REPORT.TXT" << QString();
    QTest::newRow("the exact spelling first") << "file"
                                              << "notes" << QStringList { "NOTES.TXT", "notes.Txt" }
                                              << Outcome::Resolved << "notes.Txt" << QString();
    // Read as a wildcard, notes[1] would match notes1, so notes1.Txt is there to catch a lookup
    // that treats the brackets as a pattern.
    QTest::newRow("brackets are part of the name")
        << "file"
        << "notes[1]" << QStringList { "notes1.Txt", "notes[1].TXT" } << Outcome::Resolved
        << "notes[1].TXT" << QString();
    // The dot at the start counts like any other: .notes has its dot, gets no extension, and
    // .notes.Txt is left alone.
    QTest::newRow("a hidden file") << "file"
                                   << ".notes" << QStringList { ".notes.Txt" } << Outcome::Refused
                                   << QString() << notFound(".notes");
    QTest::newRow("a folder") << "folder"
                              << "docs" << none << Outcome::AsTyped << "docs" << QString();
    // The link itself exists, but its target does not. The lookup follows it and gets ENOENT,
    // hence the message for a missing file.
    QTest::newRow("a broken link")
        << "broken link"
        << "link.txt" << none << Outcome::Refused << QString() << notFound("link.txt");
    QTest::newRow("a link to itself")
        << "link loop"
        << "loop.txt" << none << Outcome::Refused << QString()
        << cannotOpen("loop.txt", "Too many levels of symbolic links");
    QTest::newRow("a file taken for a folder")
        << "through a file"
        << "plain.txt/inside.txt" << none << Outcome::Refused << QString()
        << cannotOpen("inside.txt", "Not a directory");
    const QString tooLong = QString(300, u'n') + QStringLiteral(".txt");
    QTest::newRow("a name too long") << "name too long" << tooLong << none << Outcome::Refused
                                     << QString() << cannotOpen(tooLong, "File name too long");
    QTest::newRow("in a folder that may not be entered")
        << "locked"
        << "locked/notes" << none << Outcome::Refused << QString()
        << cannotOpen("notes", "Permission denied");
    // The system, handed the name, reads it up to the NUL: drop.txt, which is there.
    QTest::newRow("a NUL, with a file named as what comes before it")
        << "file" << kWithNul << QStringList { "drop.txt" } << Outcome::Refused << QString()
        << kNulTold;
}

// Prepares the folder as the row's kind says, asks chooseTypedName about the typed name with the
// default *.Txt, and undoes the locking before it compares.
void tst_TypedName::looksUpTheFileSystem()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, files);
    QFETCH(Outcome, outcome);
    QFETCH(QString, chosen);
    QFETCH(QString, message);

    TempFiles folder;
    for (const QString &file : files)
        folder.write(file, "x");
    std::optional<hostile::AccessAsNobody> unprivileged;
    if (kind == QLatin1String("locked")) {
        // Others may pass through the folder of files, but not into the one inside it.
        QVERIFY(QDir().mkdir(folder.path(QStringLiteral("locked"))));
        // Just the file that "notes" with its extension would resolve to, so the refusal can come
        // from the permissions alone. It has to be written before the folder is closed with mode
        // 0.
        folder.write(QStringLiteral("locked/notes.Txt"), "x");
        QVERIFY(::chmod(QFile::encodeName(folder.path(QString())).constData(), 0711) == 0);
        QVERIFY(
            ::chmod(QFile::encodeName(folder.path(QStringLiteral("locked"))).constData(), 0) == 0);
        unprivileged.emplace();
    } else if (kind != QLatin1String("file")) {
        // makeSpecial picks the name itself, so this makes sure that the row types the name of the
        // thing that was made.
        QCOMPARE(hostile::makeSpecial(folder, kind), folder.path(typed));
    }
    const TypedNameChoice choice = chooseTypedName(folder.path(typed), QStringLiteral("*.Txt"));
    // Rights come back first, because changing the mode of the locked folder takes its owner or
    // root. The folder is then opened again, so that its content can be removed, and this comes
    // before the comparisons, which may return early.
    unprivileged.reset();
    if (kind == QLatin1String("locked"))
        ::chmod(QFile::encodeName(folder.path(QStringLiteral("locked"))).constData(), 0700);
    QCOMPARE(choice.outcome, outcome);
    QCOMPARE(choice.path, chosen.isEmpty() ? QString() : folder.path(chosen));
    QCOMPARE(choice.message, message);
}

QTEST_APPLESS_MAIN(tst_TypedName)
#include "tst_typedname.moc"
