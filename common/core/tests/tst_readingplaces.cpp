/*
 * Runs ReadingPlaces against real state files on disk and checks what a later run would find. A
 * case writes small files, stamps them, remembers a number for each stamp through a StoreFile,
 * then asks again, often through a second StoreFile so that the answer can come only from the
 * disk; 0 is the answer for a file with no place. The environment is pointed at the test's folders
 * once, before a store is made, and both folders are emptied before each case. Beside the answers,
 * the cases compare the state file's bytes, inode, mode and folder listing to tell whether it was
 * written, replaced or left alone.
 */
#include "files/filestamp.h"
#include "store/readingplaces.h"
#include "store/storefile.h"
#include "testing/faultywrites.h"
#include "testing/hostilefiles.h"
#include "testing/statefiles.h"
#include "testing/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// How far the reader came in each file, in the program's real state file in a state folder of
// the test's own, beside a settings file that holds a zoom.
class tst_ReadingPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void rememberedForTheNextRun();
    void knownByTheFileAsItIs_data();
    void knownByTheFileAsItIs();
    void namesNoFile();
    void namesThatAreNotUtf8();
    void theBeginningForgets();
    void writtenOnlyWhenChanged();
    void atMostMaxFiles();
    void writtenAtomically();
    void brokenFiles_data();
    void brokenFiles();
    void notAFile_data();
    void notAFile();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void aFailedWriteChangesNothing_data();
    void aFailedWriteChangesNothing();
    void twoCopiesKeepEveryPlace_data();
    void twoCopiesKeepEveryPlace();
    void readableByOthersIsForgotten();
    void severalProgramsClosingTogether_data();
    void severalProgramsClosingTogether();

private:
    QString stateFile() const
    {
        return m_state.filePath(QStringLiteral("readingaids/Marquo.state"));
    }
    // A file that is missing or cannot be opened reads as empty, so a comparison with earlier
    // bytes also holds where there was no file before or after.
    QByteArray stateBytes() const
    {
        QFile f(stateFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Tells whether the state was written again: a write puts a new file in the old one's place,
    // and with it a new inode. The answer is 0 when there is no file.
    ino_t stateInode() const
    {
        struct stat there
        {
        };
        return ::stat(QFile::encodeName(stateFile()).constData(), &there) == 0 ? there.st_ino : 0;
    }
    // A file of the test's own, and its stamp as a load takes it.
    FileStamp read(const QString &name, const QByteArray &bytes = "some text")
    {
        // The file is written before it is stamped, so the stamp is that of a file really there,
        // unlike those nowhere() makes.
        return stampOf(m_files->write(name, bytes));
    }
    // The zoom beside the state is never touched by it.
    void verifyZoomKept()
    {
        // A QCOMPARE that fails in here returns from this helper only: the test counts as failed,
        // but its caller goes on.
        QCOMPARE(StoreFile::settings(QStringLiteral("Marquo")).value(QStringLiteral("zoom")),
            QStringLiteral("150"));
    }

    // Both folders keep their paths for the whole run, though init() empties them, so the
    // environment variables set once in initTestCase() stay right.
    QTemporaryDir m_state;
    QTemporaryDir m_config;
    // A pointer, so that init() can put a new TempFiles in the old one's place for each test.
    std::unique_ptr<TempFiles> m_files;
};

namespace {

// A file that is nowhere, as a stamp: for tables of many files.
FileStamp nowhere(int i)
{
    // The path differs for each number, so no two stamps are alike: 2 gives "file 2.txt" and 1002.
    // That no such file exists does not matter, since places are looked up by the stamp alone.
    return { QStringLiteral("/no/such/folder/file %1.txt").arg(i), 1000 + i, 1'700'000'000 };
}

} // namespace

// Runs once, before init() and the tests. Until both variables are set, a store made here would
// read and write the state and settings of whoever runs the tests.
void tst_ReadingPlaces::initTestCase()
{
    QVERIFY(m_state.isValid() && m_config.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// Runs before every test and every row of its table, so that no state, lock or mode left by one
// can be seen by the next.
void tst_ReadingPlaces::init()
{
    // The mode comes first: nothing can be removed from a folder its owner may not write to, as
    // readOnlyFolder() makes them.
    for (QTemporaryDir *dir : { &m_state, &m_config }) {
        ::chmod(QFile::encodeName(dir->path()).constData(), 0700);
        // This removes the folder itself as well as what is in it, so it has to be made again
        // under the same path.
        QDir(dir->path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir->path()));
    }
    // Written only now, since emptying the configuration folder would have taken it away;
    // verifyZoomKept() looks for this value.
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    m_files = std::make_unique<TempFiles>();
}

// The first store and its places end with the inner block, so what the second pair answers was
// read from the file and not from anything held in memory.
void tst_ReadingPlaces::rememberedForTheNextRun()
{
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces places(state);
        QCOMPARE(places.placeOf(a), 0);
        QVERIFY2(!QFileInfo::exists(m_state.filePath(QStringLiteral("readingaids"))),
            "looking creates nothing");
        places.remember(a, 2100);
        places.remember(b, 7);
    }
    // The next run, with a store and places of its own.
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    const ReadingPlaces places(state);
    QCOMPARE(places.placeOf(a), 2100);
    QCOMPARE(places.placeOf(b), 7);
    QCOMPARE(places.placeOf(read(QStringLiteral("c.txt"))), 0);
    // Each program has its own.
    StoreFile other = StoreFile::state(QStringLiteral("Pagrando"));
    QCOMPARE(ReadingPlaces(other).placeOf(a), 0);
    verifyZoomKept();
}

// The word in "change" picks a branch of the test; "nothing" matches none of them, so the same
// path is stamped a second time.
void tst_ReadingPlaces::knownByTheFileAsItIs_data()
{
    QTest::addColumn<QString>("change"); // what happens between the two readings
    QTest::addColumn<bool>("found");

    QTest::newRow("nothing: found") << "nothing" << true;
    QTest::newRow("reached through a link: found") << "link" << true;
    QTest::newRow("reached by a path with . and ..: found") << "dots" << true;
    QTest::newRow("grown: from the beginning") << "grown" << false;
    QTest::newRow("the same size, changed later: from the beginning") << "touched" << false;
    QTest::newRow("moved: from the beginning") << "moved" << false;
    QTest::newRow("another file with the same text: from the beginning") << "copy" << false;
}

// The place is kept under the stamp taken before the change and looked up by one taken after it.
// It is found only if the path, once resolved, the size and the time of the last change are all
// what they were.
void tst_ReadingPlaces::knownByTheFileAsItIs()
{
    QFETCH(QString, change);
    QFETCH(bool, found);

    const QString path = m_files->write(QStringLiteral("story.txt"), "once upon a time");
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    places.remember(stampOf(path), 300);

    QString again = path;
    const QByteArray native = QFile::encodeName(path);
    if (change == QLatin1String("link")) {
        again = m_files->path(QStringLiteral("link.txt"));
        // A symbolic link: the stamp holds the path it leads to, so both names give the same
        // stamp.
        QVERIFY(QFile::link(path, again));
    } else if (change == QLatin1String("dots")) {
        // The folder has to be there, since a path through "sub/.." cannot be resolved when "sub"
        // is missing.
        QVERIFY(QDir().mkdir(m_files->path(QStringLiteral("sub"))));
        again = m_files->path(QStringLiteral("sub/../story.txt"));
    } else if (change == QLatin1String("grown")) {
        // From 16 bytes to 23. The file object ends with this branch, which puts the text on the
        // disk before the stamp is taken below.
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(" and on");
    } else if (change == QLatin1String("touched")) {
        // Only the time of the last change is set, to one far from the file's own; UTIME_OMIT
        // leaves the time of the last access alone. The size stays 16 bytes, so the time alone
        // tells the two readings apart.
        const timespec later[2] = { { 0, UTIME_OMIT }, { 2'000'000'000, 0 } };
        QCOMPARE(::utimensat(AT_FDCWD, native.constData(), later, 0), 0);
    } else if (change == QLatin1String("moved")) {
        again = m_files->path(QStringLiteral("moved.txt"));
        // Renaming keeps the size and the time of the last change, so here it is the path alone
        // that differs.
        QVERIFY(QFile::rename(path, again));
    } else if (change == QLatin1String("copy")) {
        again = m_files->path(QStringLiteral("copy.txt"));
        QVERIFY(QFile::copy(path, again));
    }
    QCOMPARE(places.placeOf(stampOf(again)), found ? 300 : 0);
}

void tst_ReadingPlaces::namesNoFile()
{
    const QString path
        = m_files->write(QStringLiteral("Private diary of J.txt"), QByteArray(4321, 'x'));
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces(state).remember(stampOf(path), 2100);
    const QByteArray stored = stateBytes();
    // Shows that the state was written, with the place in plain digits. Without this check the
    // ones below would also pass on an empty or missing file.
    QVERIFY(stored.contains("2100"));
    for (const QString &told : { QStringLiteral("diary"), QStringLiteral("Private"),
             QFileInfo(m_files->path(QString())).fileName() })
        QVERIFY2(!stored.contains(told.toUtf8()), qPrintable(told));

    // The key is each state file's own, made at random: the same file has another digest in
    // another state file, so no table of digests of likely names can be made.
    StoreFile other = StoreFile::state(QStringLiteral("Pagrando"));
    ReadingPlaces(other).remember(stampOf(path), 2100);
    // A key of 32 characters is a file's digest; the table's other keys, version, salt and check,
    // are shorter. One file remembered in each of two stores gives two digests.
    QStringList digests;
    for (StoreFile *s : { &state, &other })
        for (const QString &key : s->values().keys())
            if (key.size() == 32)
                digests.append(key);
    QCOMPARE(digests.size(), 2);
    QVERIFY(digests[0] != digests[1]);
}

// The names differ in one byte, and read as text both become "n", U+FFFD and ".txt". Stamped by
// that text, two files of the same size could pass for one, and the 9 remembered last would
// replace the 5.
void tst_ReadingPlaces::namesThatAreNotUtf8()
{
    // Files named by bytes that are not UTF-8 are found by those bytes: each its own place,
    // though Qt reads both names alike, with U+FFFD for every stray byte.
    const FileStamp e9 = stampOf(m_files->writeNamedByBytes("n\xE9.txt", "some text"));
    const FileStamp ff = stampOf(m_files->writeNamedByBytes("n\xFF.txt", "some text"));
    QVERIFY(e9.isValid() && ff.isValid());
    QVERIFY(e9.canonicalPath != ff.canonicalPath);
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    places.remember(e9, 5);
    places.remember(ff, 9);
    QCOMPARE(ReadingPlaces(state).placeOf(e9), 5);
    QCOMPARE(ReadingPlaces(state).placeOf(ff), 9);
    // A name in UTF-8 has the stamp it always had: places kept before are still found.
    const QString utf8 = m_files->write(QStringLiteral("gr\u00FC\u00DFe.txt"), "some text");
    QCOMPARE(stampOf(utf8).canonicalPath, QFileInfo(utf8).canonicalFilePath());
}

// Place 1 is the beginning, so it is not kept: remembering it removes the file's entry if there is
// one, after which placeOf() answers 0, and otherwise writes nothing at all.
void tst_ReadingPlaces::theBeginningForgets()
{
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    // Nothing to forget: nothing is written.
    places.remember(a, 1);
    QVERIFY(!QFileInfo::exists(stateFile()));
    places.remember(a, 50);
    places.remember(b, 60);
    places.remember(a, 1);
    QCOMPARE(places.placeOf(a), 0);
    QCOMPARE(places.placeOf(b), 60);
    QCOMPARE(state.values().size(), 4); // version, salt, check and b
}

// Leaving out a write is right only when neither the place nor the order of reading would change.
// The order counts because it decides which file is dropped once the table is full.
void tst_ReadingPlaces::writtenOnlyWhenChanged()
{
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    places.remember(a, 50);
    const ino_t first = stateInode();
    places.remember(a, 50);
    QCOMPARE(stateInode(), first);
    // Another file read since: the same place is written again, now as the latest.
    places.remember(b, 60);
    const ino_t second = stateInode();
    QVERIFY(second != first);
    places.remember(a, 50);
    // Compared with the inode just before it, not with the first: a new file is made while the one
    // it replaces still exists, so those two must differ, while the first one's number may be in
    // use again by now.
    QVERIFY(stateInode() != second);
}

// The table drops the file read longest ago, not the one added first. Filled with files 0 to kMax
// - 1, it is full but has dropped nothing. Reading file 0 again moves it to the end, so the next
// new file pushes out file 1.
void tst_ReadingPlaces::atMostMaxFiles()
{
    constexpr qsizetype kMax = ReadingPlaces::MAX_FILES;
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    for (int i = 0; i < kMax; ++i)
        places.remember(nowhere(i), 100 + i);
    QCOMPARE(places.placeOf(nowhere(0)), 100);
    // File 0, read again, is now the latest: file 1 is the one read longest ago.
    places.remember(nowhere(0), 5000);
    places.remember(nowhere(int(kMax)), 7);
    QCOMPARE(places.placeOf(nowhere(1)), 0);
    QCOMPARE(places.placeOf(nowhere(0)), 5000);
    // File 2 was kept as 100 + 2 and is now the one read longest ago, yet it stays: one new file
    // costs one old one.
    QCOMPARE(places.placeOf(nowhere(2)), 102);
    QCOMPARE(places.placeOf(nowhere(int(kMax))), 7);
    // One digest for each file, and version, salt and check.
    QCOMPARE(state.values().size(), kMax + 3);
    // A few hundred files are a small file.
    QVERIFY(stateBytes().size() < 32 * 1024);
}

void tst_ReadingPlaces::writtenAtomically()
{
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    places.remember(a, 50);
    const QByteArray before = stateBytes();

    // A reader that has the old file open while the next is written reads the old one whole.
    QFile old(stateFile());
    // An open file stays with the inode it was opened on. Had the next write changed the file in
    // place, this reader would have met the new bytes, or a mixture of both.
    QVERIFY(old.open(QIODevice::ReadOnly));
    places.remember(b, 60);
    QCOMPARE(old.readAll(), before);
    const QByteArray after = stateBytes();
    QVERIFY(after != before && after.startsWith("[General]\n") && after.endsWith("\n"));
    QCOMPARE(places.placeOf(b), 60);
    // Written beside it and put in its place: nothing else is left in the folder.
    QCOMPARE(QDir(QFileInfo(stateFile()).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Marquo.state") });
}

void tst_ReadingPlaces::brokenFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut in half") << "half";
    QTest::newRow("cut short by a few bytes") << "short";
    QTest::newRow("a place changed by hand") << "hand";
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("garbage after the table") << "after";
    QTest::newRow("empty") << "empty";
    QTest::newRow("another program's settings") << "settings";
    QTest::newRow("a version to come") << "version";
    QTest::newRow("larger than any state") << "large";
}

// Each kind of damage starts from a good table of two places. A file that fails its check is worth
// nothing as a whole: the place of b is gone too, even where only that of a was changed.
void tst_ReadingPlaces::brokenFiles()
{
    QFETCH(QString, damage);
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces places(state);
        places.remember(a, 2100);
        places.remember(b, 7);
    }
    QByteArray bytes = stateBytes();
    if (damage == QLatin1String("half"))
        bytes.truncate(bytes.size() / 2);
    else if (damage == QLatin1String("short"))
        bytes.chop(3);
    else if (damage == QLatin1String("hand"))
        bytes.replace(" 2100\n", " 2101\n");
    else if (damage == QLatin1String("garbage"))
        bytes = hostile::binaryBytes(4096);
    else if (damage == QLatin1String("after"))
        bytes += hostile::binaryBytes(512);
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    else if (damage == QLatin1String("settings"))
        bytes = "[General]\nzoom=150\n";
    else if (damage == QLatin1String("version"))
        bytes.replace("version=1\n", "version=2\n");
    else if (damage == QLatin1String("large"))
        bytes += QByteArray(2 << 20, '\n');
    // Makes sure the damage was done: a replace() that finds nothing leaves the bytes as they
    // were, and the row would then test a good file.
    QVERIFY(bytes != stateBytes());
    QFile file(stateFile());
    // Written into the existing file, which keeps its mode. A new file might be readable by
    // others, and would then be forgotten for that reason and not for its damage.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing puts the last bytes on the disk before the store below reads them.
    file.close();

    // Nothing remembered, and nothing changed by looking.
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    QCOMPARE(places.placeOf(a), 0);
    QCOMPARE(places.placeOf(b), 0);
    QCOMPARE(stateBytes(), bytes);
    // The next place remembered replaces it with a table of ours, holding only that place.
    const FileStamp c = read(QStringLiteral("c.txt"));
    places.remember(c, 40);
    QCOMPARE(places.placeOf(c), 40);
    QCOMPARE(places.placeOf(a), 0);
    QStringList keys = state.values().keys();
    // removeIf() tells how many it took out: one digest, that of c. The keys left are exactly the
    // table's own, so nothing of the damaged file, such as the zoom of another program's settings,
    // was carried over.
    QCOMPARE(keys.removeIf([](const QString &key) { return key.size() == 32; }), 1);
    QCOMPARE(keys, (QStringList { "check", "salt", "version" }));
    verifyZoomKept();
}

void tst_ReadingPlaces::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    // Opened the usual way, a FIFO without a writer would keep the program from starting.
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a link to a FIFO") << "link to FIFO";
    QTest::newRow("a link to a socket of its own") << "socket";
}

// Whatever stands at the state file's path, looking and remembering must both come back without
// waiting on it, writing to it or putting a file in its place.
void tst_ReadingPlaces::notAFile()
{
    QFETCH(QString, kind);
    // No store has written yet, so the folder the state file goes in is not there.
    QVERIFY(QDir().mkpath(QFileInfo(stateFile()).path()));
    const QByteArray native = QFile::encodeName(stateFile());
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(stateFile()));
    } else if (kind == QLatin1String("FIFO")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("link to FIFO")) {
        const QString fifo = m_files->path(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, stateFile()));
    } else {
        const QString socket = m_files->path(QStringLiteral("socket"));
        statefiles::makeSocket(socket);
        QVERIFY(QFile::link(socket, stateFile()));
    }
    struct stat before
    {
    };
    // lstat() looks at the link itself and not at what it leads to, so a link replaced by a
    // regular file would be noticed.
    QCOMPARE(::lstat(native.constData(), &before), 0);

    const FileStamp a = read(QStringLiteral("a.txt"));
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    QCOMPARE(places.placeOf(a), 0);
    places.remember(a, 2100);
    // Nothing is kept for the next run, and what is there stays as it was.
    QCOMPARE(places.placeOf(a), 0);
    struct stat after
    {
    };
    QCOMPARE(::lstat(native.constData(), &after), 0);
    // The mode holds the kind of file as well as its permissions, so this also shows that a FIFO
    // is still a FIFO.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    verifyZoomKept();
}

void tst_ReadingPlaces::readOnlyFolder_data()
{
    QTest::addColumn<bool>("stateThere");
    QTest::newRow("a state file in a read-only folder: read, kept") << true;
    QTest::newRow("a read-only state home: nothing made") << false;
}

// A state is replaced by a file written beside it, which takes the right to write to the folder.
// Without that right the old places can still be read, but neither a changed place nor a new one
// is kept.
void tst_ReadingPlaces::readOnlyFolder()
{
    QFETCH(bool, stateThere);
    const FileStamp a = read(QStringLiteral("a.txt"));
    if (stateThere) {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces(state).remember(a, 2100);
        // The reader's own, as written; as root the reader is nobody (below).
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(stateFile()).constData(), 65534, 65534), 0);
    }
    // Read-only for the one who runs the program; root writes anywhere, so as root the test
    // looks as an ordinary user would.
    const QString folder = stateThere ? QFileInfo(stateFile()).path() : m_state.path();
    // 0555 lets the folder be entered and listed, but nothing in it made, renamed or removed.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // With a state file there, only the folder around it is read-only, and the state home must
    // still let the reader through. In the other row both calls set the same folder to 0555.
    QCOMPARE(::chmod(QFile::encodeName(m_state.path()).constData(), stateThere ? 0755 : 0555), 0);
    // A check that fails leaves the test at once; the guard gives the folders back their modes
    // then too, so that they can be emptied.
    const auto writable = qScopeGuard([&] {
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        ::chmod(QFile::encodeName(m_state.path()).constData(), 0700);
    });
    const QByteArray before = stateBytes();
    const FileStamp b = read(QStringLiteral("b.txt"));
    {
        // The store and the places are made and used within this block alone; the files and the
        // bytes to compare with are made ready before it.
        const hostile::AccessAsNobody nobody;
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces places(state);
        QCOMPARE(places.placeOf(a), stateThere ? 2100 : 0);
        // One place that would change and one that would be added: neither may reach the file, nor
        // be answered as if it had.
        places.remember(a, 3000);
        places.remember(b, 40);
        QCOMPARE(places.placeOf(a), stateThere ? 2100 : 0);
    }
    QCOMPARE(stateBytes(), before);
    // Where there was no state file, not even the folder for it was made.
    QCOMPARE(QDir(m_state.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        stateThere ? QStringList { QStringLiteral("readingaids") } : QStringList());
    verifyZoomKept();
}

void tst_ReadingPlaces::aFailedWriteChangesNothing_data()
{
    faultywrites::addSteps();
}

// Whichever step of a write fails, the old file stays in place whole, and the places answer with
// what is on the disk and not with what could not be written.
void tst_ReadingPlaces::aFailedWriteChangesNothing()
{
    QFETCH(QString, step);
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces(state).remember(a, 2100);
    }
    const QByteArray before = stateBytes();
    const ino_t inode = stateInode();
    // Made before the store it is given to, and so outlives it.
    FaultyWrites writes;
    writes.failing = step;
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"), writes);
    ReadingPlaces places(state);
    places.remember(a, 3000);
    places.remember(b, 40);
    QCOMPARE(stateBytes(), before);
    // The same bytes could also come from a copy put in its place; the same inode shows that the
    // file was never replaced.
    QCOMPARE(stateInode(), inode);
    // Neither a half-written new file nor a lock is left beside it.
    QCOMPARE(QDir(QFileInfo(stateFile()).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Marquo.state") });
    QCOMPARE(places.placeOf(a), 2100);
    QCOMPARE(places.placeOf(b), 0);
    verifyZoomKept();
}

void tst_ReadingPlaces::twoCopiesKeepEveryPlace_data()
{
    QTest::addColumn<bool>("oneKept"); // a place kept before either copy started
    QTest::newRow("from no place kept") << false;
    QTest::newRow("from one place kept") << true;
}

// Each copy writes knowing only what it read at its start. A write that put that old table back
// with one place added would lose the other copy's place, so it has to build on what the file
// holds by then.
void tst_ReadingPlaces::twoCopiesKeepEveryPlace()
{
    QFETCH(bool, oneKept);
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt")),
                    c = read(QStringLiteral("c.txt"));
    if (oneKept) {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces(state).remember(c, 9);
    }
    // Two windows on two books, closing together: each read the state when its book came.
    FaultyWrites firstWrites, secondWrites;
    StoreFile firstState = StoreFile::state(QStringLiteral("Marquo"), firstWrites);
    StoreFile secondState = StoreFile::state(QStringLiteral("Marquo"), secondWrites);
    ReadingPlaces first(firstState), second(secondState);
    // These two look-ups make both copies read the state before either has written.
    QCOMPARE(first.placeOf(a), 0);
    QCOMPARE(second.placeOf(b), 0);
    faultywrites::interleave(
        firstWrites, [&] { first.remember(a, 2100); }, secondWrites,
        [&] { second.remember(b, 70); });
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    const ReadingPlaces nextRun(state);
    // Digests are made with the file's salt, and with no place kept there is none yet. Both places
    // can be found here only if both copies ended up using the same one.
    QCOMPARE(nextRun.placeOf(a), 2100);
    QCOMPARE(nextRun.placeOf(b), 70);
    QCOMPARE(nextRun.placeOf(c), oneKept ? 9 : 0);
}

void tst_ReadingPlaces::readableByOthersIsForgotten()
{
    const FileStamp a = read(QStringLiteral("a.txt")), b = read(QStringLiteral("b.txt"));
    {
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        ReadingPlaces(state).remember(a, 2100);
    }
    const QByteArray native = QFile::encodeName(stateFile());
    struct stat written
    {
    };
    QCOMPARE(::stat(native.constData(), &written), 0);
    // The mask leaves out the kind of file and keeps the permission bits: the owner may read and
    // write, and nobody else may do anything.
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    const QString oldSalt = StoreFile(stateFile()).value(QStringLiteral("salt"));
    // Whoever could read it could try a file's digest, and so knows the key to it.
    QCOMPARE(::chmod(native.constData(), 0644), 0);
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    ReadingPlaces places(state);
    // The table itself is whole; its mode alone is enough for it to be ignored.
    QCOMPARE(places.placeOf(a), 0);
    places.remember(b, 40);
    QCOMPARE(::stat(native.constData(), &written), 0);
    QCOMPARE(written.st_mode & 07777, mode_t(0600));
    const QString newSalt = StoreFile(stateFile()).value(QStringLiteral("salt"));
    // A missing salt would differ from the old one too, so it is checked for first.
    QVERIFY(!newSalt.isEmpty() && newSalt != oldSalt);
    // The old entry was not taken along into the table with the new salt.
    QCOMPARE(places.placeOf(a), 0);
    QCOMPARE(places.placeOf(b), 40);
    verifyZoomKept();
}

void tst_ReadingPlaces::severalProgramsClosingTogether_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("oneKept"); // a place kept before they started
    QTest::newRow("two, from no place kept") << 2 << false;
    QTest::newRow("two, from one place kept") << 2 << true;
    QTest::newRow("four, from one place kept") << 4 << true;
}

void tst_ReadingPlaces::severalProgramsClosingTogether()
{
    QFETCH(int, copies);
    QFETCH(bool, oneKept);
    QList<FileStamp> books;
    for (int i = 0; i < copies; ++i)
        books.append(read(QStringLiteral("book %1.txt").arg(i), QByteArray::number(i)));
    const FileStamp kept = read(QStringLiteral("kept.txt"));
    // Each writer also sets a key of its own in the settings file, so that file is tested for lost
    // writes along with the state.
    const auto keyOf = [](int i) {
        return QStringLiteral("key%1").arg(i);
    };
    // Real processes, each on a book of its own, told to close at once, a few rounds over.
    for (int round = 0; round < 4; ++round) {
        // Only the state starts afresh. The settings stay from round to round, which is why the
        // value written there is the round's number: one left from an earlier round would not
        // match.
        QFile::remove(stateFile());
        if (oneKept) {
            StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
            ReadingPlaces(state).remember(kept, 9);
        }
        // A QProcess can be neither copied nor moved, so the list holds pointers.
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < copies; ++i) {
            auto &writer = writers.emplace_back(std::make_unique<QProcess>());
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The place is different for every round and writer: writer 3 in round 2 gets 100 + 20
            // + 3 = 123. A place from another round or another writer cannot pass for it.
            writer->start(QStringLiteral(STORE_WRITER),
                { QStringLiteral("Marquo"), books[i].canonicalPath,
                    QString::number(100 + 10 * round + i), keyOf(i), QString::number(round) });
        }
        // No writer is told to go before all have said they are ready, so the time they take to
        // start does not keep them apart. Output may come in parts, hence the loop until a whole
        // line is there.
        for (auto &writer : writers) {
            while (!writer->canReadLine())
                QVERIFY2(writer->waitForReadyRead(30'000), "the writer never said it was ready");
            QCOMPARE(writer->readLine(), QByteArray("ready\n"));
        }
        for (auto &writer : writers)
            writer->write("go\n");
        for (auto &writer : writers) {
            QVERIFY(writer->waitForFinished(30'000));
            QCOMPARE(writer->exitCode(), 0);
        }
        // Opened after every writer has ended, so it reads what they left between them.
        StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
        const ReadingPlaces nextRun(state);
        const StoreFile settings = StoreFile::settings(QStringLiteral("Marquo"));
        for (int i = 0; i < copies; ++i) {
            QCOMPARE(nextRun.placeOf(books[i]), 100 + 10 * round + i);
            QCOMPARE(settings.value(keyOf(i)), QString::number(round));
        }
        QCOMPARE(nextRun.placeOf(kept), oneKept ? 9 : 0);
        verifyZoomKept();
    }
}

QTEST_APPLESS_MAIN(tst_ReadingPlaces)
#include "tst_readingplaces.moc"
