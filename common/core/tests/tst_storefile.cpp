/*
 * Tests the store that keeps named text values in a small file under a [General] group, working on
 * real files in temporary folders. XDG_CONFIG_HOME and XDG_STATE_HOME are pointed at those folders
 * once, and the configuration folder is emptied before each row; tests that need a fresh state
 * folder clear it themselves. Checks go two ways: through what a store answers, and through the
 * bytes, inode, mode and folder entries found on disk. Failing, blocked and interleaved writes are
 * staged by passing the store a FaultyWrites object that the test keeps hold of.
 */
#include "store/readingplaces.h"
#include "store/storefile.h"
#include "testing/faultywrites.h"
#include "testing/statefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

// The settings file, in a configuration folder of the test's own, and the state file, in a state
// folder of its own.
class tst_StoreFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keptInTheDesktopsUsualPlace();
    // QTest pairs a slot ending in _data with the slot of the same name without it: the first
    // fills a table, the second runs once for each of its rows.
    void stateInTheDesktopsPlaceForState_data();
    void stateInTheDesktopsPlaceForState();
    void writtenAndReadBack();
    void replacedWhole();
    void seesAnotherWritersValues();
    void keepsWhatItDoesNotKnow();
    void brokenFiles_data();
    void brokenFiles();
    void notAFile_data();
    void notAFile();
    void aFailedWriteChangesNothing_data();
    void aFailedWriteChangesNothing();
    void aFullDisk();
    void twoWriters_data();
    void twoWriters();
    void theUsersAlone_data();
    void theUsersAlone();
    void locksLeftBehind_data();
    void locksLeftBehind();

private:
    // Built here without asking the store, so that it can serve as the expected value: "Marquo"
    // gives readingaids/Marquo.conf below the configuration folder.
    QString file(const QString &application) const
    {
        return m_config.filePath(QStringLiteral("readingaids/%1.conf").arg(application));
    }
    // A file that is missing or cannot be opened gives the same empty array as an empty one, so a
    // match with non-empty bytes also shows that the file is there.
    QByteArray contents(const QString &application) const
    {
        QFile f(file(application));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Tells whether a path still leads to the same file: one renamed over it has another inode
    // even when its bytes are equal. 0 when stat fails.
    static ino_t inodeOf(const QString &path)
    {
        struct stat there
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &there) == 0 ? there.st_ino : 0;
    }
    // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits, so a
    // regular file made 0600 compares equal to 0600. A failed stat gives 0, which cannot pass for
    // that.
    static mode_t modeOf(const QString &path)
    {
        struct stat there
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &there) == 0 ? there.st_mode & 07777 : 0;
    }
    // QDir::System adds FIFOs, sockets and broken links, which AllEntries alone leaves out.
    static QStringList entriesOf(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    }

    // Tests may remove either folder. Its path stays the same, so the environment variables still
    // hold good once the folder is made again.
    QTemporaryDir m_config;
    QTemporaryDir m_state;
};

// Runs once, ahead of the first test, so that no store is made while the variables still name the
// user's own folders.
void tst_StoreFile::initTestCase()
{
    QVERIFY(m_config.isValid() && m_state.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

// Runs before each row. removeRecursively takes the configuration folder itself as well, so mkpath
// makes both levels again; tests that write the file through QFile need them, as QFile makes no
// folders.
void tst_StoreFile::init()
{
    QDir(m_config.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
}

void tst_StoreFile::keptInTheDesktopsUsualPlace()
{
    // Even the folder that init made goes, so that the last check can tell whether a read created
    // anything at all.
    QDir(m_config.path()).removeRecursively();
    const StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    QCOMPARE(store.fileName(), file(QStringLiteral("Marquo")));
    // Reading what is not there creates nothing.
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    QVERIFY(!QFileInfo::exists(m_config.path()));
}

void tst_StoreFile::stateInTheDesktopsPlaceForState_data()
{
    QTest::addColumn<QString>("given"); // XDG_STATE_HOME, "TEST" for the test's own folder
    QTest::addColumn<QString>("folder"); // where the state goes, "HOME" for the home folder
    QTest::newRow("XDG_STATE_HOME") << "TEST"
                                    << "TEST";
    // A null string stands for a variable that is not set. The next row's "" is empty but not
    // null, and isNull() in the test keeps the two apart.
    QTest::newRow("unset: ~/.local/state") << QString() << "HOME/.local/state";
    QTest::newRow("empty: ~/.local/state") << ""
                                           << "HOME/.local/state";
    // The desktop's rules have a relative path ignored.
    QTest::newRow("relative: ~/.local/state") << "state"
                                              << "HOME/.local/state";
}

void tst_StoreFile::stateInTheDesktopsPlaceForState()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    // A failed QCOMPARE returns from the function at once. Only a guard puts the variable back on
    // that way out too; otherwise later tests would write their state below the home folder.
    const auto restore
        = qScopeGuard([this] { qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path())); });
    if (given.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME",
            QFile::encodeName(given == QLatin1String("TEST") ? m_state.path() : given));
    // Turns the placeholder into a real path: with /home/ann as the home folder,
    // "HOME/.local/state" becomes "/home/ann/.local/state". Only the file name is compared and no
    // value is set.
    folder.replace(QLatin1String("TEST"), m_state.path())
        .replace(QLatin1String("HOME"), QDir::homePath());
    QCOMPARE(StoreFile::state(QStringLiteral("Pagrando")).fileName(),
        folder + QStringLiteral("/readingaids/Pagrando.state"));
}

void tst_StoreFile::writtenAndReadBack()
{
    // Both stores are open at once and use the same key, so values kept in one shared place would
    // show up as 300 where 150 is expected.
    StoreFile marquo = StoreFile::settings(QStringLiteral("Marquo"));
    StoreFile pagrando = StoreFile::settings(QStringLiteral("Pagrando"));
    marquo.setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    pagrando.setValue(QStringLiteral("zoom"), QStringLiteral("300"));
    // As QSettings writes it, so that either can read the other's.
    QCOMPARE(contents(QStringLiteral("Marquo")), QByteArray("[General]\nzoom=150\n"));
    // Each program has its own; a store made later (a later run) reads what was written.
    QCOMPARE(StoreFile::settings(QStringLiteral("Marquo")).value(QStringLiteral("zoom")),
        QStringLiteral("150"));
    QCOMPARE(pagrando.value(QStringLiteral("zoom")), QStringLiteral("300"));
    // A second write of the same key must replace the first value, seen through the store that
    // wrote it.
    marquo.setValue(QStringLiteral("zoom"), QStringLiteral("100"));
    QCOMPARE(marquo.value(QStringLiteral("zoom")), QStringLiteral("100"));
}

void tst_StoreFile::replacedWhole()
{
    // init leaves the state folder alone. Here it must be gone, so that the first write has to
    // make the folders whose modes are checked at the end.
    QDir(m_state.path()).removeRecursively();
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    state.setValue(QStringLiteral("other"), QStringLiteral("1"));
    // Given as b before a, while the file must hold a before b: the order comes from the keys, not
    // from the caller.
    state.replaceValues({ { QStringLiteral("b"), QStringLiteral("2") },
        { QStringLiteral("a"), QStringLiteral("1") } });
    // What was there and is not given is gone; the rest reads back in order of its keys.
    QFile written(state.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[General]\na=1\nb=2\n"));
    QCOMPARE(state.values(),
        (QMap<QString, QString> { { QStringLiteral("a"), QStringLiteral("1") },
            { QStringLiteral("b"), QStringLiteral("2") } }));
    // Every folder the first write made is the user's alone.
    for (QString folder = QFileInfo(state.fileName()).path(); folder != m_state.path();
         folder = QFileInfo(folder).path()) {
        // The loop climbs from the file's folder towards the state folder and stops before it;
        // each folder passed must be exactly 0700.
        struct stat made
        {
        };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0700));
    }
}

void tst_StoreFile::seesAnotherWritersValues()
{
    StoreFile mine = StoreFile::settings(QStringLiteral("Marquo"));
    // This first read finds no file. A store that held on to that answer would miss both of the
    // changes below.
    QVERIFY(mine.value(QStringLiteral("zoom")).isNull());
    // Another copy of the program, or the reader with an editor.
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("175"));
    QCOMPARE(mine.value(QStringLiteral("zoom")), QStringLiteral("175"));
    QFile edited(file(QStringLiteral("Marquo")));
    QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncated and written in place, the file keeps its inode, and zoom=200 is as long as
    // zoom=175, so neither inode nor size gives the edit away.
    edited.write("[General]\nzoom=200\n");
    // Closing flushes QFile's buffer; before that the new bytes need not have reached the file.
    edited.close();
    QCOMPARE(mine.value(QStringLiteral("zoom")), QStringLiteral("200"));
}

// The store that writes zoom is never asked about "other", yet that line must survive the write
// with its value.
void tst_StoreFile::keepsWhatItDoesNotKnow()
{
    QFile f(file(QStringLiteral("Marquo")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nother=1\nzoom=200\n");
    f.close();
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("125"));
    QCOMPARE(contents(QStringLiteral("Marquo")), QByteArray("[General]\nother=1\nzoom=125\n"));
}

void tst_StoreFile::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Rows with a null string expect no value. QCOMPARE takes a null and an empty QString as
    // equal, so either answer passes.
    QTest::addColumn<QString>("read");

    QTest::newRow("a value, as written") << QByteArray("[General]\nzoom=175\n") << "175";
    QTest::newRow("blanks around key and value")
        << QByteArray("[General]\n zoom = 175 \n") << "175";
    QTest::newRow("a value the reader must weigh")
        << QByteArray("[General]\nzoom=large\n") << "large";
    QTest::newRow("another key only") << QByteArray("[General]\nsize=3\n") << QString();
    // A key counts only inside [General]; the same name in another group must not be picked up.
    QTest::newRow("the key in another group") << QByteArray("[Window]\nzoom=200\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("no value") << QByteArray("[General]\nzoom\n") << QString();
    QTest::newRow("an unclosed group") << QByteArray("[General\nzoom=200\n") << QString();
    // The length is given because the first byte is a NUL, where a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01zoom=\x80\x81", 11) << QString();
    QTest::newRow("a line without an end") << QByteArray("[General]\nzoom=250") << "250";
}

void tst_StoreFile::brokenFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, read);

    QFile broken(file(QStringLiteral("Marquo")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Makes sure that the whole row reached the file, so that a short write is not mistaken for
    // something the store did.
    QCOMPARE(broken.write(contents), contents.size());
    broken.close();

    const StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    // Whatever the file holds, reading it gives a value or nothing and leaves it as it was.
    QCOMPARE(store.value(QStringLiteral("zoom")), read);
    // this-> is needed: QFETCH made a local variable named contents, which hides the member
    // function.
    QCOMPARE(this->contents(QStringLiteral("Marquo")), contents);
}

void tst_StoreFile::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    // Opened the usual way, a FIFO without a writer would keep the program from starting.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a FIFO") << "link";
    // Neither a file nor a folder, as a device is; opening a device can do something of its own,
    // such as rewinding a tape. Of the test's own: a slip must never reach the machine's.
    QTest::newRow("a link to a socket") << "socket";
}

void tst_StoreFile::notAFile()
{
    QFETCH(QString, kind);
    const QString path = file(QStringLiteral("Marquo"));
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("socket")) {
        // The socket lies one folder above the settings file, which is itself a link to it, so the
        // store has to look through the link to see what kind of thing is there.
        const QString socket = m_config.filePath(QStringLiteral("socket"));
        statefiles::makeSocket(socket);
        QVERIFY(QFile::link(socket, path));
    } else {
        const QString fifo = m_config.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    }
    const QFileInfo before(path);
    // Any opening of a FIFO is seen, even one that does not wait for a writer.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // Set after mkfifo, since a watch needs something that exists, and before the store is made.
    // inotify follows links, so for the link row it is the FIFO behind it that is watched.
    if (kind == QLatin1String("fifo") || kind == QLatin1String("link"))
        QVERIFY(::inotify_add_watch(watch, native.constData(), IN_OPEN) >= 0);

    StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    QVERIFY(store.values().isEmpty());
    // Nor written over: the value then lasts only for this run, and nothing fails.
    store.setValue(QStringLiteral("zoom"), QStringLiteral("200"));
    store.replaceValues({ { QStringLiteral("zoom"), QStringLiteral("300") } });
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    // Events stay queued until they are read, so an opening that was closed again still counts.
    // With a wait of 0, poll answers at once: 0 means that nothing was opened, 1 that something
    // was.
    pollfd opened { watch, POLLIN, 0 };
    QVERIFY2(::poll(&opened, 1, 0) == 0, "what is not a regular file is never opened");
    const QFileInfo after(path);
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    // isFile() looks through links. A new file renamed over the path would make it true, whether a
    // FIFO or a link was there before.
    QVERIFY(!after.isFile());
}

void tst_StoreFile::aFailedWriteChangesNothing_data()
{
    // The rows come from the helper and fill the column "step", each naming one step of a write
    // that is made to fail.
    faultywrites::addSteps();
}

void tst_StoreFile::aFailedWriteChangesNothing()
{
    QFETCH(QString, step);
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    const QString path = file(QStringLiteral("Marquo"));
    const QByteArray before = contents(QStringLiteral("Marquo"));
    const ino_t inode = inodeOf(path);

    // The store goes on using this object after it is made, as clearing failing further down
    // changes how its next write ends. It must therefore outlive the store, and is declared before
    // it.
    FaultyWrites writes;
    writes.failing = step;
    StoreFile store = StoreFile::settings(QStringLiteral("Marquo"), writes);
    QStringList told;
    store.whenNotKept([&told](const QString &words) { told.append(words); });
    store.setValue(QStringLiteral("zoom"), QStringLiteral("200"));
    store.setValue(QStringLiteral("colours"), QStringLiteral("light-on-dark"));
    // The old file, byte for byte, and nothing beside it: no new file, no lock.
    QCOMPARE(contents(QStringLiteral("Marquo")), before);
    // Equal bytes alone would also pass if the file had been replaced by a copy; the inode shows
    // that it was left in place.
    QCOMPARE(inodeOf(path), inode);
    QCOMPARE(entriesOf(QFileInfo(path).path()), QStringList { "Marquo.conf" });
    // The store answers with what the file holds, 150, and not with the 200 it was given but could
    // not write.
    QCOMPARE(store.value(QStringLiteral("zoom")), QStringLiteral("150"));
    QCOMPARE(StoreFile::settings(QStringLiteral("Marquo")).value(QStringLiteral("zoom")),
        QStringLiteral("150"));
    // Told once, with the system's reason, however many values could not be kept.
    QCOMPARE(told.size(), 1);
    // The other steps fail with ENOSPC, whose text must appear in the message. The lock row is
    // only checked for having told once.
    if (step != QLatin1String("lock"))
        QVERIFY2(told.first().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
            qPrintable(told.first()));

    // Room again: the next write keeps what the failed ones could not.
    writes.failing.clear();
    // Only voice is set here, yet colours and the zoom of 200 reach the file as well: values that
    // could not be written wait in the store for the next write that succeeds.
    store.setValue(QStringLiteral("voice"), QStringLiteral("3"));
    QCOMPARE(contents(QStringLiteral("Marquo")),
        QByteArray("[General]\ncolours=light-on-dark\nvoice=3\nzoom=200\n"));
    QCOMPARE(told.size(), 1);
}

void tst_StoreFile::aFullDisk()
{
    // Declared before the disk and so destroyed after it: the temporary folder is removed only
    // once the SmallDisk object is gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const SmallDisk disk(folder.filePath(QStringLiteral("disk")));
    if (!disk.isMounted())
        QSKIP("a file system of the test's own can be mounted only by root, where the machine "
              "lets it");
    const QString home = folder.filePath(QStringLiteral("disk"));
    // Both kinds of file go to the small disk, so that filling it once stops settings and state
    // alike.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home));
    const auto restore = qScopeGuard([this] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    });
    const FileStamp a { QStringLiteral("/books/a.txt"), 1000, 1'700'000'000 };
    const FileStamp b { QStringLiteral("/books/b.txt"), 2000, 1'700'000'000 };
    StoreFile settings = StoreFile::settings(QStringLiteral("Pagrando"));
    StoreFile state = StoreFile::state(QStringLiteral("Pagrando"));
    QStringList told;
    settings.whenNotKept([&told](const QString &words) { told.append(words); });
    ReadingPlaces places(state);
    settings.setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    places.remember(a, 2100);
    // The contents are taken while there is still room, and are what the full disk must leave
    // untouched.
    QFile settingsFile(settings.fileName()), stateFile(state.fileName());
    QVERIFY(settingsFile.open(QIODevice::ReadOnly) && stateFile.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settingsFile.readAll(), stateBefore = stateFile.readAll();
    settingsFile.close();
    stateFile.close();

    disk.fill();
    settings.setValue(QStringLiteral("zoom"), QStringLiteral("200"));
    places.remember(a, 3000);
    places.remember(b, 40);
    QVERIFY(settingsFile.open(QIODevice::ReadOnly) && stateFile.open(QIODevice::ReadOnly));
    QCOMPARE(settingsFile.readAll(), settingsBefore);
    QCOMPARE(stateFile.readAll(), stateBefore);
    // One message, although three writes fail: the callback was given to the settings store alone,
    // and the two failed places go through the state store.
    QCOMPARE(told.size(), 1);
    // A fresh store on the same file stands for the next start of the program. It finds 2100, the
    // last place that was written, and not 3000.
    StoreFile nextRun = StoreFile::state(QStringLiteral("Pagrando"));
    QCOMPARE(ReadingPlaces(nextRun).placeOf(a), 2100);
}

void tst_StoreFile::twoWriters_data()
{
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("other keys: both kept")
        << "colours" << QByteArray("[General]\ncolours=200\nother=1\nzoom=150\n");
    QTest::newRow("the same key: the later writer's")
        << "zoom" << QByteArray("[General]\nother=1\nzoom=200\n");
}

// The file starts with other=1, the first store writes zoom=150 and the second writes 200 under
// secondKey. With "colours" all three lines remain; with "zoom" the 200 takes the place of the
// 150.
void tst_StoreFile::twoWriters()
{
    QFETCH(QString, secondKey);
    QFETCH(QByteArray, kept);
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("other"), QStringLiteral("1"));
    // Two windows, each of which read the file when it opened.
    FaultyWrites firstWrites, secondWrites;
    StoreFile first = StoreFile::settings(QStringLiteral("Marquo"), firstWrites);
    StoreFile second = StoreFile::settings(QStringLiteral("Marquo"), secondWrites);
    // These reads make sure that both stores saw the file before either wrote. If the second wrote
    // back only what it had read then, the first one's zoom would be lost.
    QCOMPARE(first.value(QStringLiteral("other")), QStringLiteral("1"));
    QCOMPARE(second.value(QStringLiteral("other")), QStringLiteral("1"));
    faultywrites::interleave(
        firstWrites, [&] { first.setValue(QStringLiteral("zoom"), QStringLiteral("150")); },
        secondWrites, [&] { second.setValue(secondKey, QStringLiteral("200")); });
    QCOMPARE(contents(QStringLiteral("Marquo")), kept);
    // The second store must also answer with what the first one wrote, the same as a store made
    // afresh.
    QCOMPARE(second.values(), StoreFile::settings(QStringLiteral("Marquo")).values());
}

void tst_StoreFile::theUsersAlone_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("fileThere"); // a file others may read is there beforehand
    for (const char *store : { "settings", "state" }) {
        // A mask takes bits away from the mode asked for. With 0 nothing is taken, so a file asked
        // for as 0666 would be open to others; with 0277 the owner's write bit goes too, and 0600
        // would come out as 0400. The file must be 0600 under each.
        for (const int mask : { 022, 0, 077, 0277 }) {
            for (const bool there : { false, true }) {
                QTest::addRow("%s, umask %04o, %s", store, mask,
                    there ? "a file made 0644 beforehand" : "a folder made 0755 beforehand")
                    << QString::fromLatin1(store) << mask << there;
            }
        }
    }
}

void tst_StoreFile::theUsersAlone()
{
    QFETCH(QString, store);
    QFETCH(int, umask);
    QFETCH(bool, fileThere);
    // init empties only the configuration folder, and a state file from the row before would spoil
    // this one.
    QDir(m_state.path()).removeRecursively();
    const bool settings = store == QLatin1String("settings");
    const auto open = [settings] {
        return settings ? StoreFile::settings(QStringLiteral("Marquo"))
                        : StoreFile::state(QStringLiteral("Marquo"));
    };
    const QString path = open().fileName();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Set outright, since the mode mkpath gives depends on the umask the test was started with.
    QCOMPARE(::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755), 0);
    if (fileThere) {
        QFile there(path);
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("[General]\nkept=1\n");
        there.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    // Changed only once the folder and file are prepared, so that it bears on the store's own
    // writing. The umask belongs to the whole process, hence the guard.
    const mode_t was = ::umask(mode_t(umask));
    const auto restore = qScopeGuard([was] { ::umask(was); });
    StoreFile store2 = open();
    // A state others could read holds nothing; settings are no secret, and are kept.
    QCOMPARE(store2.value(QStringLiteral("kept")), QString(fileThere && settings ? "1" : ""));
    store2.setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    QCOMPARE(modeOf(path), mode_t(0600));
    // Looks at the disk through a new store: the old line of a state file others could read must
    // be gone after the write, not merely hidden from store2.
    QCOMPARE(StoreFile(path).values().contains(QStringLiteral("kept")), fileThere && settings);
    QCOMPARE(StoreFile(path).value(QStringLiteral("zoom")), QStringLiteral("150"));
}

void tst_StoreFile::locksLeftBehind_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("taken");
    QTest::newRow("left by a program that is gone") << "gone" << true;
    QTest::newRow("held now") << "held" << false;
    // One taken on another machine sharing the home, whose process cannot be looked at.
    QTest::newRow("another machine's, older than the stale time") << "old" << true;
    QTest::newRow("another machine's, new") << "new" << false;
}

void tst_StoreFile::locksLeftBehind()
{
    QFETCH(QString, lock);
    QFETCH(bool, taken);
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    const QByteArray before = contents(QStringLiteral("Marquo"));
    const QString lockFile = file(QStringLiteral("Marquo")) + QStringLiteral(".lock");
    // Declared outside the branches, so that the lock in the "held" row lasts until the end of the
    // test.
    std::optional<QLockFile> held;
    if (lock == QLatin1String("gone")) {
        // Taken by a process that ended without letting it go.
        const pid_t child = ::fork();
        if (child == 0) {
            // _exit runs no destructors, so the QLockFile does not remove its file and the lock
            // stays behind, naming a process that has ended. The exit status tells the parent
            // whether it was taken.
            QLockFile left(lockFile);
            ::_exit(left.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        // Until it is waited for, an ended child still has its process id, and the lock would look
        // as if its owner were running.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else if (lock == QLatin1String("held")) {
        held.emplace(lockFile);
        QVERIFY(held->tryLock(0));
    } else {
        QFile other(lockFile);
        QVERIFY(other.open(QIODevice::WriteOnly));
        // Laid out as QLockFile writes it: process id, application name, host name. The host is
        // not this one, so the id says nothing about processes here and only the file's age can
        // count.
        other.write("4242\nMarquo\nanother-machine.example\n");
        other.close();
        if (lock == QLatin1String("old")) {
            const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
            // Sets the access and the modification time an hour back, which is how the "old" row
            // differs from the "new" one.
            const utimbuf times { hourAgo, hourAgo };
            QCOMPARE(::utime(QFile::encodeName(lockFile).constData(), &times), 0);
        }
    }
    QVERIFY(QFileInfo::exists(lockFile));

    FaultyWrites writes;
    // With no wait allowed, the rows whose lock cannot be had fail at once.
    writes.lockWaitMs = 0;
    StoreFile store = StoreFile::settings(QStringLiteral("Marquo"), writes);
    QStringList told;
    store.whenNotKept([&told](const QString &words) { told.append(words); });
    store.setValue(QStringLiteral("zoom"), QStringLiteral("200"));
    // Where the lock is taken over, the value is written, nobody is told and the store's own lock
    // is gone afterwards. Otherwise the file keeps its bytes, one message comes and the other's
    // lock stays.
    QCOMPARE(
        contents(QStringLiteral("Marquo")), taken ? QByteArray("[General]\nzoom=200\n") : before);
    QCOMPARE(told.size(), taken ? 0 : 1);
    // Another's lock is never taken from it while it holds it.
    QCOMPARE(QFileInfo::exists(lockFile), !taken);
}

QTEST_APPLESS_MAIN(tst_StoreFile)
#include "tst_storefile.moc"
