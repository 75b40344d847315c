/*
 * Checks how a file's bytes become a text, and that whatever cannot be read is refused with an
 * exact message and no text. Tests enter by three ways: readTextFile for a path, readTextFileInto
 * for a sink that is handed decoded blocks, and loadTextFile, which asks a chooser first. Races
 * are staged at fixed points: a wrapped ForEach acts while a block is decoded, a FileCalls
 * subclass stands in for the system's calls, and a FakeChooser hook acts between choosing and
 * opening. Each test makes its files in a TempFiles folder of its own.
 */
#include "testing/fakechooser.h"
#include "testing/hostilefiles.h"
#include "testing/icudecoding.h"
#include "testing/limitedchild.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"
#include "text/textfileloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class tst_TextFileLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFiles_data();
    void readsFiles();
    void refuses_data();
    void refuses();
    void refusesUnreadableFile();
    void fifoWithoutWriterDoesNotBlock();
    void growingFileIsReadAsItWasOpened();
    void changedWhileRead_data();
    void changedWhileRead();
    void fileWithoutItsSizeLoadsItsContent_data();
    void fileWithoutItsSizeLoadsItsContent();
    void endlessFileWithoutSizeIsRefusedForMemory();
    void fileWithoutSizeIsReadUpToTheLimit_data();
    void fileWithoutSizeIsReadUpToTheLimit();
    void changedBetweenChoosingAndOpening_data();
    void changedBetweenChoosingAndOpening();
    void swappedBetweenLookAndOpen_data();
    void swappedBetweenLookAndOpen();
    void nameNotInUtf8_data();
    void nameNotInUtf8();
    void setsChooserInOrder();
    void cancelTouchesNoFile();
    void chosenPathIsRead();
    void missingPathIsNotCreated();
};

void tst_TextFileLoader::readsFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file is an empty text, not a failure")
        << "empty.txt" << QByteArray() << QString();
    QTest::newRow("one byte") << "one.txt" << QByteArray("x") << QStringLiteral("x");
    QTest::newRow("rich text comes as its raw characters")
        << "doc.rtf" << QByteArray("{\\rtf1\\ansi Hi}") << QStringLiteral("{\\rtf1\\ansi Hi}");
    // The length 7 is given since the second byte is a NUL, which would end a plain literal. Bytes
    // that look like a length must come through as the characters U+0005 and U+0000.
    QTest::newRow("no length prefix: the bytes are the text")
        << "short.txt" << QByteArray("\x05\x00hello", 7)
        << QStringView(u"\x05\0hello", 7).toString();
    QTest::newRow("path with spaces and non-ASCII letters") << QStringLiteral(
        "Gr\u00FC\u00DFe an alle.txt") << QByteArray("hi") << QStringLiteral("hi");
    // FF and 80 cannot stand so in UTF-8, and the whole is read as Windows-1252: FF gives U+00FF,
    // 80 gives the euro sign U+20AC, and 00 and 01 stay as they are. Four bytes make four
    // characters.
    QTest::newRow("binary bytes lose nothing") << "blob.bin" << QByteArray("\x00\xFF\x80\x01", 4)
                                               << QStringLiteral("\0\u00FF\u20AC\u0001");
    QTest::newRow("only a UTF-8 mark") << "mark8.txt" << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("only a UTF-16 mark") << "mark16.txt" << QByteArray("\xFE\xFF") << QString();
    // 93 and 94 are the curly quotes of Windows-1252. C0 AF is an overlong form, which UTF-8
    // forbids, so it becomes the two characters U+00C0 and U+00AF rather than a slash.
    QTest::newRow("bytes of no UTF-8 character are Windows-1252")
        << "invalid.txt" << QByteArray("\x93ok\x94 \xC0\xAF")
        << QStringLiteral("\u201Cok\u201D \u00C0\u00AF");
    // E2 82 begins a character of three bytes whose last is missing. Those two are read as
    // Windows-1252, U+00E2 and U+201A, while all before them stays UTF-8. The literal is split
    // after 9F because the "e" that follows is a hexadecimal digit and would be drawn into the
    // escape.
    QTest::newRow("UTF-8 cut short at the end: only the cut character changes")
        << "cut.txt"
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\n\xE2\x82")
        << QStringLiteral("Gr\u00FC\u00DFe \u2013 \u201Cq\u201D\n\u00E2\u201A");
    // FF FE marks little-endian, so 00 DC is U+DC00, 00 00 a NUL and 00 D8 U+D800. The low
    // surrogate comes first, so the two form no pair, and each must be kept as it stands.
    QTest::newRow("UTF-16 with lone surrogates and NUL")
        << "lone.txt" << QByteArray("\xFF\xFE\x00\xDC\x00\x00\x00\xD8", 8)
        << QString(QChar(0xDC00)) + QChar(0) + QChar(0xD800);
    // The expected text comes from a second decoder rather than from a literal, so a mistake in
    // the loader's own decoding cannot hide in both.
    const QByteArray binary = hostile::binaryBytes(1 << 20);
    QTest::newRow("a megabyte of binary, as ICU reads it byte by byte")
        << "blob.dat" << binary << referenceDecoding(binary);
}

void tst_TextFileLoader::readsFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    TempFiles files;
    // The message is printed if the load fails, since the status alone would not say why.
    const LoadResult result = readTextFile(files.write(name, bytes));
    QVERIFY2(result.isLoaded(), qPrintable(result.message()));
    QCOMPARE(result.text(), text);
}

void tst_TextFileLoader::refuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");

    // Builds the sentence from a name and a reason. The name is the last part of the path only,
    // and the reason is either the system's own words or the loader's.
    const auto cannotOpen = [](const QString &name, const char *why) {
        return QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(name, QLatin1String(why));
    };
    QTest::newRow("missing file") << "missing"
                                  << cannotOpen("none.txt", "No such file or directory");
    QTest::newRow("missing folder")
        << "missing folder" << cannotOpen("none.txt", "No such file or directory");
    QTest::newRow("folder") << "folder" << cannotOpen("docs", "it is a folder, not a file");
    QTest::newRow("broken symbolic link")
        << "broken link" << cannotOpen("link.txt", "No such file or directory");
    QTest::newRow("character device") << "device" << cannotOpen("zero", "it is not a regular file");
    QTest::newRow("socket") << "socket" << cannotOpen("sock", "it is not a regular file");
    // The chooser's file name is set to *.Txt before it is shown, so this is the name that could
    // be left when nothing was picked.
    QTest::newRow("wildcard name left by a cancel")
        << "wildcard" << cannotOpen("*.Txt", "No such file or directory");
    QTest::newRow("symbolic link to a FIFO, which must not block")
        << "link to FIFO" << cannotOpen("fifo-link.txt", "it is not a regular file");
    QTest::newRow("symbolic link to itself")
        << "link loop" << cannotOpen("loop.txt", "Too many levels of symbolic links");
    QTest::newRow("a file taken for a folder")
        << "through a file" << cannotOpen("inside.txt", "Not a directory");
    // 300 letters and the ending make 304 characters, past the 255 bytes that common file systems
    // allow for one name.
    QTest::newRow("a name too long for the file system")
        << "name too long"
        << cannotOpen(QString(300, QLatin1Char('n')) + ".txt", "File name too long");
    QTest::newRow("no name at all") << "empty" << QStringLiteral("No file was chosen.");
    // Cut at the NUL, the name would open drop.txt, which is there.
    QTest::newRow("a name holding a NUL, as a dropped drop.txt%00.evil gives it")
        << "NUL"
        << cannotOpen(
               "drop.txt\\0.evil", "a file's name cannot hold a NUL character (shown as \\0)");
}

void tst_TextFileLoader::refuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    TempFiles files;
    QString path;
    int socketFd = -1;
    if (kind == QLatin1String("missing")) {
        path = files.path(QStringLiteral("none.txt"));
    } else if (kind == QLatin1String("missing folder")) {
        path = files.path(QStringLiteral("nowhere/none.txt"));
    } else if (kind == QLatin1String("socket")) {
        path = files.path(QStringLiteral("sock"));
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        // sun_path is a short array of fixed size, which a long temporary path would overrun in
        // the memcpy. As the size must be strictly smaller and the address starts zeroed, the name
        // also ends in a NUL.
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QVERIFY(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
    } else if (kind == QLatin1String("wildcard")) {
        path = files.path(QStringLiteral("*.Txt"));
    } else if (kind == QLatin1String("NUL")) {
        // A readable drop.txt is really there, so a path cut at the NUL would load its text
        // instead of failing.
        path = files.write(QStringLiteral("drop.txt"), "must not be read") + QChar(0)
            + QStringLiteral(".evil");
    } else if (kind != QLatin1String("empty")) {
        // The helper makes the thing for this kind and returns the path to try. "empty" skips this
        // and leaves the path empty.
        path = hostile::makeSpecial(files, kind);
    }
    // exists() follows links and is false for a broken one, so the link itself is asked about too.
    // Only a path where nothing was there before is then held to have stayed absent.
    const bool existed = QFileInfo(path).exists() || QFileInfo(path).isSymLink();

    const LoadResult result = readTextFile(path);
    if (socketFd >= 0)
        ::close(socketFd);
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    QCOMPARE(result.message(), message);
    QVERIFY(result.text().isEmpty());
    QVERIFY2(existed || !QFileInfo(path).exists(), "a refused path must not be created");
}

void tst_TextFileLoader::refusesUnreadableFile()
{
    TempFiles files;
    const QString path = files.write(QStringLiteral("secret.txt"), "hidden");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    const QString expected
        = QStringLiteral("Cannot open \u201csecret.txt\u201d: Permission denied.");

    // An ordinary user is stopped by mode 0 and can be tested directly; permission bits do not
    // stop root.
    if (::geteuid() != 0) {
        const LoadResult result = readTextFile(path);
        QCOMPARE(result.status(), LoadResult::Status::Failed);
        QCOMPARE(result.message(), expected);
        return;
    }
    // Root reads everything: try as an unprivileged user in a child process, who may pass
    // through the folder but not read the file.
    QVERIFY(::chmod(QFile::encodeName(files.path(QString())).constData(), 0711) == 0);
    // Carries the child's verdict to the parent: 0 if it could not change its user, 1 if the file
    // was refused as expected, 2 for any other outcome.
    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        int ok = 0;
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const LoadResult result = readTextFile(path);
            ok = result.status() == LoadResult::Status::Failed && result.message() == expected ? 1
                                                                                               : 2;
        }
        // The child then leaves through _exit, which runs no destructors; otherwise its copy of
        // files would clear away the folder that the parent still uses.
        [[maybe_unused]] const auto written = ::write(channel[1], &ok, sizeof ok);
        ::_exit(0);
    }
    ::close(channel[1]);
    int ok = 0;
    // Waits until the child has written. The parent closed its own writing end first, so a child
    // that dies without a word gives an end of file, and a failed check, instead of an endless
    // wait.
    QCOMPARE(::read(channel[0], &ok, sizeof ok), ssize_t(sizeof ok));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    if (ok == 0)
        QSKIP("cannot switch to an unprivileged user here");
    QCOMPARE(ok, 1);
}

void tst_TextFileLoader::fifoWithoutWriterDoesNotBlock()
{
    TempFiles files;
    const QString path = files.path(QStringLiteral("pipe.txt"));
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // Opening a FIFO with no writer blocks forever; the loader must come back at once.
    const pid_t watchdog = ::fork();
    // The helper process sleeps through the test and is killed when the loader comes back. It acts
    // only if that takes twenty seconds.
    if (watchdog == 0) {
        ::sleep(20);
        // Still here: the loader hangs. Open the FIFO for writing to release it, and fail.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        // A blocked reader and this writer let each other go on; closing then gives the reader its
        // end of file.
        if (fd >= 0)
            ::close(fd);
        ::_exit(0);
    }
    // The watchdog is killed and waited for before the checks, since a failing one would return
    // and leave it running.
    const LoadResult result = readTextFile(path);
    ::kill(watchdog, SIGKILL);
    ::waitpid(watchdog, nullptr, 0);
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    QCOMPARE(result.message(),
        QStringLiteral("Cannot open \u201cpipe.txt\u201d: it is not a regular file."));
}

void tst_TextFileLoader::growingFileIsReadAsItWasOpened()
{
    // Once the loader has the file open, a writer appends to it as fast as it can, up to sixteen
    // times what it held; the loader reads what the file held when it was opened, or, when it
    // sees the file grow, tells that it changed: never a text of neither.
    TempFiles files;
    // 16 MiB held at the start and 1 MiB a write: the writer stops after 16 times 16, that is 256
    // MiB, or as soon as the load is over.
    constexpr qsizetype kHeld = qsizetype(16) << 20;
    constexpr qsizetype kChunk = qsizetype(1) << 20;
    const QString path = files.write(QStringLiteral("growing.txt"), QByteArray(kHeld, 'a'));
    // The writer's own descriptor is open before it watches, so the first opening it is told
    // of is the loader's.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(fd >= 0 && watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) >= 0);
    // Both are shared by the two threads: done tells the writer to stop, appended is reported at
    // the end.
    std::atomic<bool> done = false;
    std::atomic<qsizetype> appended = 0;
    // The checks that could return early stand before this line or after the join, because
    // destroying a thread that has not been joined ends the program.
    std::thread writer([&] {
        // Holds the writer back until the loader opens the file, so that every byte appended comes
        // after the opening.
        pollfd opened { watch, POLLIN, 0 };
        // Woken now and then to see whether the load is over, which it is not before it opens.
        while (!done && ::poll(&opened, 1, 100) == 0) { }
        const QByteArray chunk(kChunk, 'b');
        while (!done && appended < 16 * kHeld) {
            if (::write(fd, chunk.constData(), std::size_t(chunk.size())) != chunk.size())
                break;
            appended += kChunk;
        }
    });
    const LoadResult result = readTextFile(path);
    // Set before the join, or the writer would go on to its full 256 MiB. The descriptors are
    // closed only after the join, since the writer uses both.
    done = true;
    writer.join();
    ::close(watch);
    ::close(fd);
    qInfo("%lld MiB appended while the file was open", qint64(appended >> 20));
    // Which of the two outcomes comes depends on timing, and both are right. A refusal must then
    // be for the change and for nothing else.
    if (!result.isLoaded()) {
        QCOMPARE(
            result.message(), QStringLiteral("\u201cgrowing.txt\u201d changed while it was read."));
        return;
    }
    // Only the 16 MiB of 'a' that were there at the opening: a single 'b', or one character more,
    // would mean that appended bytes got in.
    QCOMPARE(result.text(), QString(kHeld, u'a'));
}

namespace {

// A text handed over a block at a time, kept whole.
class KeptText final : public TextSink
{
public:
    QString text;
    qsizetype blocks = 0;
    void expect(qsizetype) override { }
    // Makes space for up to units characters behind those already taken and returns where they go.
    // The pointer holds only until the next call, as resizing may move the text.
    QChar *room(qsizetype units) override
    {
        text.resize(m_used + units);
        return text.data() + m_used;
    }
    // Fewer units may be taken than were asked room for, so the unused end is cut off: room(64)
    // followed by took(60) adds 60.
    void took(qsizetype units, bool) override
    {
        m_used += units;
        text.truncate(m_used);
        ++blocks;
    }

private:
    // Characters taken so far. It equals the text's length except between room and took, when the
    // text is longer.
    qsizetype m_used = 0;
};

// Sets the access and the modification time to whole seconds, so that two files given the same
// number cannot be told apart by their nanoseconds.
void setModified(const QByteArray &native, std::time_t seconds)
{
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
}

} // namespace

void tst_TextFileLoader::changedWhileRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("atBlock");
    // The file is changed while a block is decoded, in each of its four blocks in turn.
    for (const char *change : { "shrunk", "grown", "replaced", "touched" }) {
        for (int block = 1; block <= 4; ++block)
            QTest::addRow("%s in block %d", change, block) << QString::fromLatin1(change) << block;
    }
}

void tst_TextFileLoader::changedWhileRead()
{
    QFETCH(QString, change);
    QFETCH(int, atBlock);
    constexpr qsizetype kBlock = 64;
    TempFiles files;
    // 255 letters and a line end make 256 bytes, exactly four blocks of 64, which is why the rows
    // run from block 1 to block 4.
    const QByteArray content = QByteArray(4 * kBlock - 1, 'a') + '\n';
    const QString path = files.write(QStringLiteral("story.txt"), content);
    const QByteArray native = QFile::encodeName(path);
    // A time of its own, so that only the change made tells the file apart.
    setModified(native, 1'000'000'000);
    const auto changeFile = [&] {
        if (change == QLatin1String("shrunk")) {
            QCOMPARE(::truncate(native.constData(), 10), 0);
        } else if (change == QLatin1String("grown")) {
            // The file is closed, and its four bytes flushed, at the end of this branch. That must
            // come before the time is set back below, for a later write would move it again.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
        } else if (change == QLatin1String("replaced")) {
            // The same size and time, in another file put in its place.
            const QString other
                = files.write(QStringLiteral("other.txt"), QByteArray(content.size(), 'b'));
            setModified(QFile::encodeName(other), 1'000'000'000);
            QCOMPARE(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
            return;
        } else {
            // One second on, with bytes and size unchanged: the time alone has to give the change
            // away. It returns early so that the time is not set back.
            setModified(native, 1'000'000'001);
            return;
        }
        // The same time as before: the size alone tells.
        setModified(native, 1'000'000'000);
    };
    int blocks = 0;
    // Called for each block to run its decoding, so counting the calls tells which block is at
    // hand. The change is made just before the jobs of block atBlock run, when the file has long
    // been opened.
    const ForEach changingOnce = [&](qsizetype count, const std::function<void(qsizetype)> &job) {
        if (++blocks == atBlock)
            changeFile();
        oneAfterAnother(count, job);
    };
    KeptText kept;
    const CancelFlag wanted = false;
    const LoadResult result = readTextFileInto(path, kept, wanted, changingOnce, kBlock);
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    QCOMPARE(result.message(), QStringLiteral("\u201cstory.txt\u201d changed while it was read."));
    // The block being decoded when the file changes is still handed over, and the one after it is
    // not.
    QCOMPARE(kept.blocks, atBlock);

    // Unchanged, the same file in the same blocks loads.
    QCOMPARE(::unlink(native.constData()), 0);
    files.write(QStringLiteral("story.txt"), content);
    KeptText whole;
    QVERIFY(readTextFileInto(path, whole, wanted, oneAfterAnother, kBlock).isLoaded());
    QCOMPARE(whole.blocks, 4);
    QCOMPARE(whole.text, QString::fromLatin1(content));
}

void tst_TextFileLoader::fileWithoutItsSizeLoadsItsContent_data()
{
    QTest::addColumn<QString>("path");
    // Files of the kernel's: their size is given as none, or as a page whatever they hold.
    QTest::newRow("size 0: /proc/self/status") << QStringLiteral("/proc/self/status");
    QTest::newRow("size 0: /proc/cpuinfo") << QStringLiteral("/proc/cpuinfo");
    QTest::newRow("a page, for a few bytes: /sys/devices/system/cpu/online")
        << QStringLiteral("/sys/devices/system/cpu/online");
}

void tst_TextFileLoader::fileWithoutItsSizeLoadsItsContent()
{
    QFETCH(QString, path);
    QFile file(path);
    // The path is opened by QFile first, both to skip where it does not exist and to have a second
    // reading to compare with.
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("this machine does not have the file");
    // Some of the numbers change from one read to the next; the names before them do not.
    const auto names = [](const QString &text) {
        QStringList names;
        // Keeps what stands before the first colon of each line: "Threads:  1" gives "Threads". A
        // line without a colon, such as the list of processors, is kept and compared whole.
        for (const QString &line : text.split(u'\n'))
            names.append(line.section(u':', 0, 0));
        return names;
    };
    const QString content = QString::fromUtf8(file.readAll());
    QVERIFY(!content.isEmpty());
    const LoadResult result = readTextFile(path);
    QVERIFY2(result.isLoaded(), qPrintable(result.message()));
    QCOMPARE(names(result.text()), names(content));
}

void tst_TextFileLoader::endlessFileWithoutSizeIsRefusedForMemory()
{
    // /proc/self/pagemap gives no size and eight bytes for every page the process could map:
    // hundreds of gigabytes. Read to its end, it runs out of memory, and is refused as a file too
    // large is.
    if (memory::kSanitized)
        QSKIP("the sanitizer's shadow memory cannot be held under a limit, and its allocator "
              "ends the program rather than fail; the plain build runs this");
    if (!QFile::exists(QStringLiteral("/proc/self/pagemap")))
        QSKIP("this machine has no /proc/self/pagemap");
    // The load runs in a child held to 256 MiB, so that running out of memory touches neither the
    // test nor the machine. What comes back is the message, as bytes.
    const limitedchild::Result child = limitedchild::run(qint64(256) << 20,
        [] { return readTextFile(QStringLiteral("/proc/self/pagemap")).message().toUtf8(); });
    // A child ended by a signal would mean that the failed allocation took the program down
    // instead of turning into a refusal.
    QVERIFY2(WIFEXITED(child.status),
        qPrintable(QStringLiteral("the child ended by signal %1").arg(WTERMSIG(child.status))));
    QVERIFY2(!child.report.isEmpty(), "the child could not limit its memory");
    QCOMPARE(QString::fromUtf8(child.report),
        QStringLiteral("Cannot load \u201cpagemap\u201d: there is not enough memory for a file "
                       "this large."));
}

namespace {

// A regular file that, as those of /proc, gives no size, and holds `bytes` of text: as many as
// the test wants, or without end.
class SizelessFile final : public FileCalls
{
public:
    // Takes the number of bytes until the end of the file, which read compares with given; m_left
    // itself is not counted down.
    explicit SizelessFile(qint64 bytes) : m_left(bytes) { }
    // Bytes handed out so far. Mutable, because read is const and has to move it on; the test
    // looks at it afterwards to see how far the loader went.
    mutable std::atomic<qint64> given = 0;

    // Looking by name and looking by descriptor both go through sizeless, so the two agree. Kind,
    // inode and times remain those of the real file.
    int lookAt(const char *name, struct stat *details) const override
    {
        return sizeless(FileCalls::lookAt(name, details), details);
    }
    int detailsOf(int fd, struct stat *details) const override
    {
        return sizeless(FileCalls::detailsOf(fd, details), details);
    }
    // Pays no heed to the descriptor and gives 'a's from a count. With 10 bytes in all, 8 given
    // and 64 asked for, it returns 2, and then 0, which is the end of the file.
    ssize_t read(int, char *to, std::size_t bytes) const override
    {
        const auto now = ssize_t(std::min<qint64>(qint64(bytes), m_left - given));
        std::memset(to, 'a', std::size_t(now));
        given += now;
        return now;
    }

private:
    static int sizeless(int outcome, struct stat *details)
    {
        details->st_size = 0;
        return outcome;
    }
    qint64 m_left;
};

// Counts the units it is handed, and keeps none.
class CountedText final : public TextSink
{
public:
    qsizetype units = 0;
    void expect(qsizetype) override { }
    // Each block gets the same buffer and overwrites the one before, so a text of hundreds of
    // megabytes costs no more memory than its largest block.
    QChar *room(qsizetype wanted) override
    {
        if (m_room.size() < wanted)
            m_room.resize(wanted);
        return m_room.data();
    }
    // The text is all 'a', one unit for each byte, so this sum can be compared with a number of
    // bytes.
    void took(qsizetype taken, bool) override { units += taken; }

private:
    QString m_room;
};

} // namespace

void tst_TextFileLoader::fileWithoutSizeIsReadUpToTheLimit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("loads");
    // A file that ends right at the limit looks the same as a longer one until one more byte is
    // asked for. This row and the next lie on either side of that byte.
    QTest::newRow("ending at the limit: loaded") << qint64(UNSIZED_TEXT_LIMIT_BYTES) << true;
    QTest::newRow("a byte past it: refused") << qint64(UNSIZED_TEXT_LIMIT_BYTES) + 1 << false;
    QTest::newRow("without end: refused") << std::numeric_limits<qint64>::max() << false;
}

void tst_TextFileLoader::fileWithoutSizeIsReadUpToTheLimit()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, loads);
    TempFiles files;
    // A real, regular file is needed for looking and opening to succeed; its own words are not
    // read, since SizelessFile::read makes up the bytes.
    const QString path = files.write(QStringLiteral("endless"), "stands in for what is read");
    const SizelessFile endless(bytes);
    CountedText counted;
    const CancelFlag wanted = false;
    const LoadResult result
        = readTextFileInto(path, counted, wanted, oneAfterAnother, READ_BLOCK_BYTES, endless);
    // Never a byte more than the one that tells the limit is passed.
    QVERIFY(endless.given <= UNSIZED_TEXT_LIMIT_BYTES + 1);
    if (loads) {
        QVERIFY2(result.isLoaded(), qPrintable(result.message()));
        QCOMPARE(counted.units, UNSIZED_TEXT_LIMIT_BYTES);
        return;
    }
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    QCOMPARE(result.message(),
        QStringLiteral("Cannot load \u201cendless\u201d: it tells no size and goes on past 256 MB, "
                       "the most read of such a file."));
}

void tst_TextFileLoader::changedBetweenChoosingAndOpening_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("message");

    const auto cannotOpen = [](const char *why) {
        return QStringLiteral("Cannot open \u201cstory.txt\u201d: %1.").arg(QLatin1String(why));
    };
    QTest::newRow("removed") << "removed" << false << cannotOpen("No such file or directory");
    QTest::newRow("made unreadable")
        << "made unreadable" << false << cannotOpen("Permission denied");
    // The one row that loads. An emptied file is still a regular one, and its text is empty, so
    // the last check of the test holds for each row.
    QTest::newRow("emptied: an empty text") << "emptied" << true << QString();
    QTest::newRow("replaced by a folder")
        << "replaced by a folder" << false << cannotOpen("it is a folder, not a file");
    QTest::newRow("replaced by a FIFO, which must not block")
        << "replaced by a FIFO" << false << cannotOpen("it is not a regular file");
    QTest::newRow("replaced by a link to a device")
        << "replaced by a link to a device" << false << cannotOpen("it is not a regular file");
}

void tst_TextFileLoader::changedBetweenChoosingAndOpening()
{
    QFETCH(QString, how);
    QFETCH(bool, loads);
    QFETCH(QString, message);

    // The file is opened as an unprivileged user would, who may pass through its folder.
    TempFiles files;
    QVERIFY(::chmod(QFile::encodeName(files.path(QString())).constData(), 0711) == 0);
    FakeChooser chooser;
    chooser.choose(files.write(QStringLiteral("story.txt"), "Once upon a time"));
    // Empty until the hook fills it: the change to the file needs the test's own rights, and only
    // what follows is done as the other user.
    std::optional<hostile::AccessAsNobody> unprivileged;
    // Acts once the path is chosen and before loadTextFile opens it, which is the moment under
    // test.
    chooser.onChoose = [&](const QString &path) {
        hostile::change(path, how);
        unprivileged.emplace();
    };
    const LoadResult result = loadTextFile(chooser);
    // Gives the test its own rights back before the checks and before the temporary folder is
    // removed.
    unprivileged.reset();
    QCOMPARE(result.status(), loads ? LoadResult::Status::Loaded : LoadResult::Status::Failed);
    QCOMPARE(result.message(), message);
    QVERIFY(result.text().isEmpty());
}

void tst_TextFileLoader::swappedBetweenLookAndOpen_data()
{
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QString>("message");

    const auto cannotOpen = [](const char *why) {
        return QStringLiteral("Cannot open \u201cstory.txt\u201d: %1.").arg(QLatin1String(why));
    };
    // Read as files, a FIFO without a writer and /dev/null would give an empty text, and
    // /dev/zero zeros without end.
    QTest::newRow("for a FIFO") << "FIFO" << cannotOpen("it is not a regular file");
    QTest::newRow("for a link to a device") << "device" << cannotOpen("it is not a regular file");
    QTest::newRow("for a folder") << "folder" << cannotOpen("it is a folder, not a file");
}

void tst_TextFileLoader::swappedBetweenLookAndOpen()
{
    // The file is a regular one when the loader looks at it, and something else by the time it
    // opens it: what it opened is looked at again.
    QFETCH(QString, swap);
    QFETCH(QString, message);

    TempFiles files;
    const QString path = files.write(QStringLiteral("story.txt"), "Once upon a time");
    const QByteArray native = QFile::encodeName(path);
    // Overrides open alone, so looking at the file goes to the system as usual and first finds a
    // regular file.
    struct SwapBeforeOpen final : FileCalls
    {
        std::function<void()> swap;
        int open(const char *name, int flags) const override
        {
            swap();
            return FileCalls::open(name, flags);
        }
    } calls;
    int swaps = 0;
    calls.swap = [&] {
        ++swaps;
        // The name must be free first: mkfifo, symlink and mkdir all fail on one that exists.
        QCOMPARE(::unlink(native.constData()), 0);
        if (swap == QLatin1String("FIFO"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (swap == QLatin1String("device"))
            QCOMPARE(::symlink("/dev/null", native.constData()), 0);
        else
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
    };
    const CancelFlag wanted = false;
    const LoadResult result = readTextFile(path, wanted, oneAfterAnother, calls);
    // Exactly one swap shows that the loader passed its first look and went on to open, once. A
    // refusal at the first look would leave 0 and prove nothing about the second.
    QCOMPARE(swaps, 1);
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    QCOMPARE(result.message(), message);
}

void tst_TextFileLoader::nameNotInUtf8_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file so named is read") << true;
    QTest::newRow("a missing one is told with its bytes shown") << false;
}

void tst_TextFileLoader::nameNotInUtf8()
{
    // The bytes a Latin-1 system names n\u00E9\u00FF.txt with.
    QFETCH(bool, exists);
    TempFiles files;
    // E9 is followed by FF, which occurs nowhere in UTF-8, so the name cannot be decoded as such
    // and has to survive the way through a QString byte for byte.
    const QByteArray name("n\xE9\xFF.txt");
    // When the file is to exist it is made under those bytes; otherwise the path is only put
    // together from bytes, and nothing is created.
    const QString path = exists
        ? files.writeNamedByBytes(name, "accents lost in transit")
        : fileNameFromBytes(QByteArray(QFile::encodeName(files.path(QString())) + '/' + name));
    const LoadResult result = readTextFile(path);
    if (exists) {
        QVERIFY2(result.isLoaded(), qPrintable(result.message()));
        QCOMPARE(result.text(), QStringLiteral("accents lost in transit"));
    } else {
        // The doubled backslashes stand for single ones: the user reads n\xE9\xFF.txt, with the
        // two odd bytes spelled out.
        QCOMPARE(result.message(),
            QStringLiteral("Cannot open \u201cn\\xE9\\xFF.txt\u201d: No such file or directory."));
    }
}

void tst_TextFileLoader::setsChooserInOrder()
{
    FakeChooser chooser;
    // With a cancel no file is needed, and the calls made up to showOpen are all there is to
    // compare.
    chooser.cancelNext();
    loadTextFile(chooser);
    const QStringList expected = {
        QStringLiteral("DialogTitle=File Open"),
        QStringLiteral("DefaultExt=*.Txt"),
        QStringLiteral(
            "Filter=Text Files(*.txt)|*.txt|Richtext Files(*.rtf)|*.rtf|All Files(*.*)|*.*"
            "|Books and documents|*.epub;*.pdf;*.odt;*.docx;*.html;*.htm;*.xhtml;*.md;*.markdown"),
        QStringLiteral("FileName=*.Txt"),
        QStringLiteral("showOpen"),
    };
    // The whole list is compared, so a call too many, one too few or two in another order fails.
    // The properties must be set before showOpen for the dialog to show them.
    QCOMPARE(chooser.calls, expected);
}

void tst_TextFileLoader::cancelTouchesNoFile()
{
    // A file that is really named "*.Txt" sits in the working folder: a cancel must not
    // read it as if it had been chosen.
    TempFiles files;
    files.write(QStringLiteral("*.Txt"), "must not be read");
    // The working folder belongs to the whole process. It is put back right after the load, before
    // a failing check can return and before the temporary folder goes.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(files.path(QString())));

    FakeChooser chooser;
    chooser.cancelNext();
    const LoadResult result = loadTextFile(chooser);
    QDir::setCurrent(previous);

    // A cancel is a status of its own, with neither text nor message, so that a caller can tell it
    // from a failure that needs telling.
    QCOMPARE(result.status(), LoadResult::Status::Cancelled);
    QVERIFY(result.text().isEmpty());
    QVERIFY(result.message().isEmpty());
}

void tst_TextFileLoader::chosenPathIsRead()
{
    TempFiles files;
    FakeChooser chooser;
    // The two spaces in a row must come through as they are.
    chooser.choose(files.write(QStringLiteral("notes.txt"), "one two  three"));
    const LoadResult result = loadTextFile(chooser);
    QVERIFY(result.isLoaded());
    QCOMPARE(result.text(), QStringLiteral("one two  three"));
}

void tst_TextFileLoader::missingPathIsNotCreated()
{
    TempFiles files;
    FakeChooser chooser;
    // Only a path is made up here and nothing is written, so the file could exist at the end only
    // if the load had created it.
    const QString path = files.path(QStringLiteral("new.txt"));
    chooser.choose(path);
    const LoadResult result = loadTextFile(chooser);
    QCOMPARE(result.status(), LoadResult::Status::Failed);
    // Only the file's name is looked for here; the full wording for a missing file is checked in
    // refuses.
    QVERIFY(result.message().contains(QStringLiteral("\u201cnew.txt\u201d")));
    QVERIFY(!QFile::exists(path));
}

QTEST_APPLESS_MAIN(tst_TextFileLoader)
#include "tst_textfileloader.moc"
