/*
 * Drives FileLoading through work that runs when the test says so, which lets a load be replaced,
 * cancelled or orphaned at a chosen moment. Loads is the listener and records each call it gets;
 * Recorded stands for the reading and notes the cancel flag it was given. One test uses the real
 * readCapitals on a file that is altered between the steps of the reading. The last test is about
 * OpenDialog, asked again from inside its own chooser.
 */
#include "files/fileloading.h"
#include "files/opendialog.h"
#include "testing/fakechooser.h"
#include "testing/fakework.h"
#include "testing/tempfiles.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>

// A load as the controllers see it: which outcome comes, and when none may.
class tst_FileLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheLatestLoadIsTold_data();
    void onlyTheLatestLoadIsTold();
    void goneControllerCancelsItsLoad_data();
    void goneControllerCancelsItsLoad();
    void thrownWorkIsAFailure_data();
    void thrownWorkIsAFailure();
    void changedWhileReadIsAFailure_data();
    void changedWhileReadIsAFailure();
    void openDialogNeverOpensOverItself();
};

namespace {

// One FileLoading over held work, with what it told recorded.
struct Loads final : LoadListener
{
    explicit Loads(FileLoading::PrepareFile prepare)
        : loading(std::make_unique<FileLoading>(work, std::move(prepare), *this))
    {
    }

    // Repeats are kept, so the tests can tell how often the listener was called and not just the
    // last state.
    void onLoadingChanged(bool loading) override { busy.append(loading); }
    void onLoaded(PreparedText outcome, const FileStamp &file, const QString &name) override
    {
        // Name, status, message and stamp are appended together, so the same index in the four
        // lists belongs to the same load.
        told.append(name);
        outcomes.append(outcome.status());
        messages.append(outcome.message());
        stamps.append(file);
    }

    HeldWork work;
    QStringList told;
    QList<PreparedText::Status> outcomes;
    QStringList messages;
    QList<FileStamp> stamps;
    QList<bool> busy;
    // Declared last, so it is built after the work and the lists, and destroyed before them. It is
    // held by pointer so that a test can end it while the work lives on.
    std::unique_ptr<FileLoading> loading;
};

// Prepares a file as an empty text, and records the cancel it saw.
struct Recorded
{
    QStringList prepared;
    QList<bool> sawCancel;
    FileLoading::PrepareFile prepare()
    {
        // The function captures this object, which must therefore outlive the loads made with it;
        // the tests declare it first.
        return [this](const QString &path, const CancelFlag &cancel, const ParallelFor &) {
            prepared.append(path);
            // Read when the work runs, not when the load is started, so a cancel made in between
            // is seen.
            sawCancel.append(cancel.load());
            return cancel.load() ? PreparedText::cancelled() : PreparedText::loaded({});
        };
    }
};

void setModified(const QByteArray &native, std::time_t seconds)
{
    // Access and modification time are both set, to a whole second, so that two files can be given
    // exactly equal times.
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
}

} // namespace

// The two ways of letting a load go are crossed with the two moments at which it can happen,
// before its work has run and after.
void tst_FileLoading::onlyTheLatestLoadIsTold_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("firstWorkRuns");
    // Its work may have run, its end waiting on the event loop, when the first is let go.
    QTest::newRow("replaced before its work ran") << "replaced" << false;
    QTest::newRow("replaced with its end queued") << "replaced" << true;
    QTest::newRow("cancelled before its work ran") << "cancelled" << false;
    QTest::newRow("cancelled with its end queued") << "cancelled" << true;
}

void tst_FileLoading::onlyTheLatestLoadIsTold()
{
    QFETCH(QString, then);
    QFETCH(bool, firstWorkRuns);
    Recorded recorded;
    Loads loads(recorded.prepare());
    const bool replaced = then == QLatin1String("replaced");

    loads.loading->start(QStringLiteral("first.txt"));
    // Running the first work now leaves its end waiting, and the replacement or cancel below has
    // to make that end tell nothing.
    if (firstWorkRuns)
        loads.work.runNext();
    if (replaced)
        loads.loading->start(QStringLiteral("second.txt"));
    else
        loads.loading->cancel();
    loads.work.finishAll();

    QCOMPARE(loads.told, replaced ? QStringList { QStringLiteral("second.txt") } : QStringList());
    if (replaced) {
        QCOMPARE(loads.outcomes.front(), PreparedText::Status::Loaded);
        // The first work, when it had not begun, begins told to stop.
        QCOMPARE(recorded.sawCancel, (QList<bool> { !firstWorkRuns, false }));
    }
    // A replaced load does not report that loading stopped: the second start says true again, and
    // one false follows when the second load ends. A cancel gives the single false itself.
    QCOMPARE(
        loads.busy, replaced ? (QList<bool> { true, true, false }) : (QList<bool> { true, false }));
    QVERIFY(!loads.loading->isLoading());
}

void tst_FileLoading::goneControllerCancelsItsLoad_data()
{
    QTest::addColumn<bool>("workRuns");
    QTest::newRow("gone before its work ran: the work is told to stop") << false;
    QTest::newRow("gone with its end queued: the end does nothing") << true;
}

void tst_FileLoading::goneControllerCancelsItsLoad()
{
    QFETCH(bool, workRuns);
    Recorded recorded;
    Loads loads(recorded.prepare());
    loads.loading->start(QStringLiteral("story.txt"));
    if (workRuns)
        loads.work.runNext();
    // Destroys the FileLoading while its work, or the end of it, is still held.
    loads.loading.reset();
    loads.work.finishAll();
    // Work that runs after the destruction still reads its cancel flag and finds it set, so the
    // flag has to outlive the FileLoading.
    QCOMPARE(recorded.sawCancel, QList<bool> { !workRuns });
    QVERIFY(loads.told.isEmpty());
}

void tst_FileLoading::thrownWorkIsAFailure_data()
{
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("message");
    const QString broken = QStringLiteral(
        "Cannot load \u201cstory.txt\u201d: the reading of it failed on an error of this "
        "program's.");
    QTest::newRow("a standard exception") << "runtime_error" << broken;
    QTest::newRow("anything else") << "int" << broken;
    QTest::newRow("memory running out")
        << "bad_alloc"
        << QStringLiteral("Cannot load \u201cstory.txt\u201d: there "
                          "is not enough memory for a file this "
                          "large.");
}

void tst_FileLoading::thrownWorkIsAFailure()
{
    // What the work throws never leaves the load under way for good: it ends as a failure told.
    QFETCH(QString, thrown);
    QFETCH(QString, message);
    Loads loads([&](const QString &, const CancelFlag &, const ParallelFor &) -> PreparedText {
        if (thrown == QLatin1String("runtime_error"))
            throw std::runtime_error("broken");
        if (thrown == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        // An int does not derive from std::exception, so a handler for that class alone would miss
        // it.
        throw 7;
    });
    // The path need not exist, because the function above throws without opening it. The message
    // names the file without its folder.
    loads.loading->start(QStringLiteral("/nowhere/story.txt"));
    loads.work.finishAll();
    QCOMPARE(loads.outcomes, QList<PreparedText::Status> { PreparedText::Status::Failed });
    QCOMPARE(loads.messages, QStringList { message });
    // Loading must be reported as over after a throw too.
    QCOMPARE(loads.busy, (QList<bool> { true, false }));
}

void tst_FileLoading::changedWhileReadIsAFailure_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("shrunk") << "shrunk";
    QTest::newRow("grown") << "grown";
    QTest::newRow("replaced by one of the same size and time") << "replaced";
    QTest::newRow("touched") << "touched";
}

void tst_FileLoading::changedWhileReadIsAFailure()
{
    // The file is changed in each walk of the work's through its pieces in turn, as the runner
    // hands them out: while a block is read and decoded, while its capitals are made, while the
    // text is indexed. The load is never told as loaded; left alone, it is.
    QFETCH(QString, change);
    TempFiles files;
    // 16 bytes repeated 16 times, 256 in all.
    const QByteArray content = QByteArray("line of a story\n").repeated(16);
    const QString path = files.path(QStringLiteral("story.txt"));
    const QByteArray native = QFile::encodeName(path);
    // Starts each round from a new file with the same content and the same modification time,
    // whatever the round before did to it.
    const auto writeFile = [&] {
        QFile::remove(path);
        files.write(QStringLiteral("story.txt"), content);
        setModified(native, 1'000'000'000);
    };
    const auto changeFile = [&] {
        if (change == QLatin1String("shrunk")) {
            QCOMPARE(::truncate(native.constData(), 10), 0);
            // The time is put back, so the changed size, 10 bytes in place of 256, has to be
            // noticed without its help.
            setModified(native, 1'000'000'000);
        } else if (change == QLatin1String("grown")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
            file.close();
            setModified(native, 1'000'000'000);
        } else if (change == QLatin1String("replaced")) {
            // Renaming a twin over the file keeps size and modification time, yet the path now
            // leads to a different inode.
            const QString other = files.write(QStringLiteral("other.txt"), content);
            setModified(QFile::encodeName(other), 1'000'000'000);
            QCOMPARE(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
        } else {
            // One second later, with the content left as it was: the new time alone must fail the
            // load.
            setModified(native, 1'000'000'001);
        }
    };
    Loads loads([](const QString &at, const CancelFlag &cancel, const ParallelFor &parallelFor) {
        return readCapitals(at, QLocale::c(), cancel, parallelFor, 64);
    });

    writeFile();
    int walks = 0;
    loads.loading->start(path);
    // This first load leaves the file alone and counts the walks, which gives the loop below its
    // range.
    loads.work.finishNext([&](qsizetype count, const std::function<void(qsizetype)> &job) {
        ++walks;
        oneAfterAnother(count, job);
    });
    QCOMPARE(loads.outcomes, QList<PreparedText::Status> { PreparedText::Status::Loaded });
    QVERIFY(loads.stamps.front().isValid());
    // Guards the loop below against passing with hardly a step to test.
    QVERIFY(walks > 8);

    for (int at = 1; at <= walks; ++at) {
        writeFile();
        int walk = 0;
        loads.loading->start(path);
        loads.work.finishNext([&](qsizetype count, const std::function<void(qsizetype)> &job) {
            // The change is made just before the pieces of walk number `at` run, so over the loop
            // it falls ahead of each walk once.
            if (++walk == at)
                changeFile();
            oneAfterAnother(count, job);
        });
        QVERIFY2(loads.outcomes.back() == PreparedText::Status::Failed,
            qPrintable(QStringLiteral("changed in walk %1 of %2").arg(at).arg(walks)));
        QCOMPARE(loads.messages.back(),
            QStringLiteral("\u201cstory.txt\u201d changed while it was read."));
        // A failed load must not hand out a stamp that could pass for the file's.
        QVERIFY(!loads.stamps.back().isValid());
    }
}

void tst_FileLoading::openDialogNeverOpensOverItself()
{
    // The dialog's own event loop may deliver a drop or a key that asks for it again.
    FakeChooser chooser;
    OpenDialog dialog(chooser);
    chooser.choose(QStringLiteral("/books/story.txt"));
    bool askedAgain = false;
    // Starts with a value, so that the nullopt checked below can only come from the nested call.
    std::optional<QString> again = QStringLiteral("not asked");
    chooser.onChoose = [&](const QString &) {
        askedAgain = true;
        again = dialog.choose();
    };

    QCOMPARE(dialog.choose(), std::optional<QString>(QStringLiteral("/books/story.txt")));
    QVERIFY(askedAgain);
    QCOMPARE(again, std::nullopt);
    // The nested call was turned away before it reached the chooser.
    QCOMPARE(chooser.calls.count(QStringLiteral("showOpen")), 1);

    // Once it is closed, by a choice or a cancel, it opens again.
    chooser.onChoose = nullptr;
    chooser.cancelNext();
    QCOMPARE(dialog.choose(), std::nullopt);
    chooser.choose(QStringLiteral("/books/other.txt"));
    QCOMPARE(dialog.choose(), std::optional<QString>(QStringLiteral("/books/other.txt")));
    // The first choice, the cancelled one and the last: three dialogs, the nested request not
    // among them.
    QCOMPARE(chooser.calls.count(QStringLiteral("showOpen")), 3);
}

QTEST_APPLESS_MAIN(tst_FileLoading)
#include "tst_fileloading.moc"
