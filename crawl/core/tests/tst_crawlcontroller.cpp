/*
 * Plays rows of button presses, ticks, drops and pastes against a CrawlController whose view, file
 * dialog, clock, store and background work are all fakes, then compares what the view was shown
 * and told with what the row expects. The Crawl struct holds one controller with its fakes; its
 * helpers load a text, play a string of event letters and run the timer. With the runner that
 * works at once a load is over when the call returns, while the held runner keeps it under way
 * until finishAll(), so that a test can act in between. The clock is moved by hand, which makes
 * elapsed times exact. Tests of remembered places write to the store first, or carry its contents
 * from one Crawl to a second, to stand for an earlier run.
 */
#include "crawlcontroller.h"
#include "fakecrawlview.h"
#include "files/filestamp.h"
#include "store/readingplaces.h"
#include "testing/fakechooser.h"
#include "testing/fakeclipboard.h"
#include "testing/fakeclock.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/openedfiles.h"
#include "testing/tempfiles.h"
#include "testing/testpipe.h"

#include <QSysInfo>
#include <QTest>

#include <climits>

namespace {

// A controller with its fakes, and a text ready to be chosen. Its loads end at once, or with
// `held`, only when the test lets them.
struct Crawl
{
    // Picks the runner once, for the life of the controller. The cast is needed because the two
    // runners are different types with no common one for the conditional; with one side a
    // WorkRunner reference, the other converts to it, and the controller gets the member itself
    // and not a copy.
    explicit Crawl(bool held = false, const QLocale &locale = QLocale::c())
        : controller(view, chooser, held ? static_cast<WorkRunner &>(heldWork) : atOnce, clock,
            state, locale)
    {
    }

    FakeCrawlView view;
    FakeChooser chooser;
    FakeClock clock;
    FakeStore state;
    TempFiles files;
    RunAtOnce atOnce;
    HeldWork heldWork;
    // Must stay the last member. Members are built in the order of their declaration and go in the
    // reverse one, so the fakes exist before the controller is given them, and are still there
    // while it is destroyed, even with a load under way.
    CrawlController controller;

    void load(const QByteArray &bytes)
    {
        // The text goes under the same name at each call, so a second load in one test replaces
        // the file that the first one read.
        chooser.choose(files.write(QStringLiteral("text.txt"), bytes));
        controller.onLoad();
    }
    // How far the reader came in `path` by the state, as the next run finds it.
    qsizetype placeOf(const QString &path) { return ReadingPlaces(state).placeOf(stampOf(path)); }
    // Leaves the state as an earlier run would have. The file must already be written, since the
    // place is kept under the stamp of the file as it is now; if it changes afterwards, the place
    // is no longer found. This is a write to the store too, so a test that counts writes starts
    // counting after it.
    void remember(const QString &path, qsizetype place)
    {
        ReadingPlaces(state).remember(stampOf(path), place);
    }
    // Runs the events of a table's row: S Start, R go on from where the reader stopped, P Pause,
    // T a tick, W Slower, F Faster, I where am I, C the window closes, M two minutes on the
    // clock and a tick, X a load of a file that is not there, N Load cancelled, L another file
    // loaded.
    void press(const QString &events)
    {
        // The letters run strictly in order, each one finished before the next, so a row can be
        // traced by hand: "STTP" on a new text is a start, two slices shown and a pause, with the
        // crawl at character 2.
        for (const QChar event : events) {
            switch (event.unicode()) {
            case u'S':
                controller.onStart();
                break;
            case u'R':
                controller.onResume();
                break;
            case u'P':
                controller.onPause();
                break;
            case u'T':
                // The clock moves by the interval the view has at this moment, and before the
                // tick, as a real timer would have it. After one Slower from 200 the next T
                // therefore takes 250 ms.
                clock.advanceMs(view.interval);
                controller.onTick();
                break;
            case u'W':
                controller.onSlower();
                break;
            case u'F':
                controller.onFaster();
                break;
            case u'I':
                controller.onWhereAmI();
                break;
            case u'C':
                controller.onClose();
                break;
            case u'M':
                // Uses the controller's own period, so the rows stay right if it is changed.
                // However long the jump, it is followed by one tick only: in "STTM" the crawl is
                // at character 3, not hundreds of characters further on.
                clock.now += CrawlController::REMEMBER_EVERY_NS;
                controller.onTick();
                break;
            case u'X':
                // The path is only named, never written, so the dialog succeeds and it is the
                // reading of the file that fails. That sets X apart from N, where the dialog
                // itself gives nothing.
                chooser.choose(files.path(QStringLiteral("gone.txt")));
                controller.onLoad();
                break;
            case u'N':
                chooser.cancelNext();
                controller.onLoad();
                break;
            case u'L':
                // A second file under its own name, so the first one stays as it was and its
                // remembered place can still be looked up afterwards.
                chooser.choose(files.write(QStringLiteral("other.txt"), "another text"));
                controller.onLoad();
                break;
            default:
                // Leaves press() alone: the failure is recorded, but the calling test goes on to
                // its own checks.
                QFAIL("unknown event");
            }
        }
    }
    // Runs the timer: ticks while it is on, at most `limit` times; returns the texts shown.
    QStringList run(int limit = 1000)
    {
        // Cleared first, so the list returned holds this run's slices and not those of earlier
        // ticks or the empty text of a load. The timer is asked before each tick, so the loop ends
        // with the crawl; the limit keeps a crawl that fails to stop from hanging the test.
        view.texts.clear();
        for (int i = 0; i < limit && view.timerOn; ++i) {
            clock.advanceMs(view.interval);
            controller.onTick();
        }
        return view.texts;
    }
};

} // namespace

// Qt Test runs each private slot as a test, and one with a partner named _data once for each row
// of it. Every run builds its own fakes and controller, so no row depends on the rows before it,
// and any one can be run alone.
class tst_CrawlController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crawl_data();
    void crawl();
    void sliceGrowsByOneEachTick();
    void slicesKeepCharactersWhole();
    void wordCount_data();
    void wordCount();
    void wordCountOfLongText();
    void speed_data();
    void speed();
    void pause_data();
    void pause();
    void loadDuringCrawl();
    void failedLoad_data();
    void failedLoad();
    void openFileIsLoadThroughTheDialog_data();
    void openFileIsLoadThroughTheDialog();
    void drop_data();
    void drop();
    void eventsDuringALoad_data();
    void eventsDuringALoad();
    void goingDuringALoad();
    void startRestartsWithoutClearing();
    void elapsed_data();
    void elapsed();
    void elapsedUsesLocaleSeparator();
    void position_data();
    void position();
    void resume_data();
    void resume();
    void resumeWithNoText();
    void resumeWaitsForTheTextLoading();
    void remembered_data();
    void remembered();
    void toldToScreenReaders_data();
    void toldToScreenReaders();
    void loadedNameToldAsMessagesWriteIt();
    void textFromElsewhere_data();
    void textFromElsewhere();
    void placeInATextFromElsewhere_data();
    void placeInATextFromElsewhere();
    void copiedFilesOpenAsADrop_data();
    void copiedFilesOpenAsADrop();
    void pastedDuringALoadTakesItsPlace_data();
    void pastedDuringALoadTakesItsPlace();
    void pipedTextEndsWithItsLoad_data();
    void pipedTextEndsWithItsLoad();
};

// A text of n characters takes n + 1 ticks, the last of them showing the empty slice. So "ab"
// gives three texts, the empty text gives one, and the accented row, three code points but two
// characters, gives three again.
void tst_CrawlController::crawl_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("two characters: ab, b, then empty")
        << QByteArray("ab") << QStringList { "ab", "b", "" };
    QTest::newRow("empty text: one empty tick") << QByteArray() << QStringList { "" };
    QTest::newRow("a combining accent moves as one character")
        << QByteArray("e\xCC\x81x") << QStringList { "e\u0301x", "x", "" };
}

void tst_CrawlController::crawl()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, shown);

    Crawl c;
    c.load(text);
    c.controller.onStart();
    QVERIFY(c.view.timerOn);
    QCOMPARE(c.run(), shown);
    QVERIFY2(!c.view.timerOn, "the crawl stops itself after the empty slice");
    // The count includes the tick that showed the empty slice: 3 for "ab" and 1 for the empty
    // text. It is taken from the text held, so it is right for characters of several bytes too.
    QCOMPARE(c.controller.tickCount(), c.controller.fileText().length() + 1);
    QCOMPARE(c.controller.state(), CrawlController::State::Finished);

    // A stray tick after the end moves nothing.
    c.controller.onTick();
    QCOMPARE(c.controller.tickCount(), c.controller.fileText().length() + 1);
}

// Three hundred characters are enough that the end of the text does not cut the slices looked at.
// With ticks counted from 0, tick k shows 42 + k characters while that many are left; here they
// run out after tick 129, where 42 + 129 and 300 - 129 are both 171. From then on a slice is all
// that is left and shrinks by one each time.
void tst_CrawlController::sliceGrowsByOneEachTick()
{
    Crawl c;
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text.append(char('a' + i % 26));
    c.load(text);
    c.controller.onStart();
    const QStringList shown = c.run(3);
    QCOMPARE(shown.size(), 3);
    // Tick k shows 42 + k characters from character k + 1.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(shown[k], QString::fromLatin1(text.mid(k, 42 + k)));
    // The controller can be asked for the slice as well, and must give the very one it last handed
    // to the view.
    QCOMPARE(c.controller.shownText().toString(), shown.last());
}

void tst_CrawlController::slicesKeepCharactersWhole()
{
    // A flag, a family and an accented letter, each one character wide in the crawl.
    Crawl c;
    // In UTF-16 the flag takes 4 units, the family 5 and the accented letter 2: 11 units for 3
    // characters. A crawl that stepped by units or by code points would show half a flag, or an
    // accent with no letter under it.
    c.load("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA" // flag
           "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9" // man ZWJ woman
           "a\xCC\x88");
    QCOMPARE(c.controller.fileText().length(), 3);
    c.controller.onStart();
    // All three characters fit in the first slice, which may hold 42, so each later tick shows
    // what is left after exactly one whole character has gone. The empty slice then ends the
    // crawl.
    QCOMPARE(c.run(),
        (QStringList { "\U0001F1E9\U0001F1EA\U0001F468\u200D\U0001F469a\u0308",
            "\U0001F468\u200D\U0001F469a\u0308", "a\u0308", "" }));
}

// A word is a run of characters that are not blanks, whatever they are, so counting goes by where
// a run begins. In "one two  three" the second blank begins nothing, and in "well, -- yes!" the
// two dashes stand between blanks and count as a word.
void tst_CrawlController::wordCount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("count");

    QTest::newRow("three words") << QByteArray("one two three") << "3";
    QTest::newRow("two spaces count once") << QByteArray("one two  three") << "3";
    QTest::newRow("blanks only") << QByteArray("  \t \r\n ") << "0";
    QTest::newRow("empty") << QByteArray() << "0";
    QTest::newRow("lines and tabs separate words") << QByteArray("a\tb\nc\r\nd") << "4";
    QTest::newRow("leading and trailing blanks") << QByteArray("  word  ") << "1";
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the "b" would be read as part of the byte before it. The two bytes C2 A0 are the
    // no-break space in UTF-8.
    QTest::newRow("no-break space separates") << QByteArray("a\xC2\xA0"
                                                            "b")
                                              << "2";
    QTest::newRow("punctuation is part of a word") << QByteArray("well, -- yes!") << "3";
}

void tst_CrawlController::wordCount()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, count);
    Crawl c;
    c.load(text);
    QCOMPARE(c.view.wordCount, count);
}

void tst_CrawlController::wordCountOfLongText()
{
    // Well past 32,767 characters: counted all the same.
    QByteArray text;
    for (int i = 0; i < 20000; ++i)
        text.append("ab ");
    Crawl c;
    c.load(text);
    // Checked before the words, so that a text cut short on loading is told apart from a wrong
    // count. Each "ab " is three characters and one word, which makes 60,000 and 20,000.
    QCOMPARE(c.controller.fileText().length(), 60000);
    QCOMPARE(c.view.wordCount, QStringLiteral("20000"));
}

// One press changes the interval by 50 ms, and 50 is also the least there is. From 75 a full step
// would give 25, so Faster lands on 50 instead; from 200, three presses go through 150 and 100 to
// 50, and a fourth changes nothing.
void tst_CrawlController::speed_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("presses"); // F = Faster, S = Slower
    QTest::addColumn<int>("result");

    QTest::newRow("Faster at 50 stays 50") << 50 << "F" << 50;
    QTest::newRow("Faster at 100 gives 50") << 100 << "F" << 50;
    QTest::newRow("Slower at 50 gives 100") << 50 << "S" << 100;
    QTest::newRow("three Faster from 200 reach the floor") << 200 << "FFF" << 50;
    QTest::newRow("a fourth Faster stays at the floor") << 200 << "FFFF" << 50;
    QTest::newRow("Faster never goes below the floor") << 75 << "F" << 50;
    QTest::newRow("Slower has no bound of its own") << 200 << "SSSSSSSSSS" << 700;
    // A step that would go past INT_MAX is not taken at all, nor shortened to fit: from INT_MAX -
    // 40 the interval stays where it is. The next row is the last value from which a whole step
    // still fits, and it ends exactly on INT_MAX.
    QTest::newRow("Slower stops at the timer's largest period")
        << INT_MAX - 40 << "S" << INT_MAX - 40;
    QTest::newRow("Slower just below the largest period") << INT_MAX - 50 << "S" << INT_MAX;
}

void tst_CrawlController::speed()
{
    QFETCH(int, interval);
    QFETCH(QString, presses);
    QFETCH(int, result);

    Crawl c;
    // Setting the view's interval is enough to set the pace, because the controller reckons from
    // the one the view has. No text is loaded, so the rows also show that the speed buttons need
    // none.
    c.view.interval = interval;
    for (const QChar p : presses)
        p == QLatin1Char('F') ? c.controller.onFaster() : c.controller.onSlower();
    QCOMPARE(c.view.interval, result);
    QVERIFY2(!c.view.timerOn, "the speed buttons never start the timer");
}

void tst_CrawlController::pause_data()
{
    QTest::addColumn<QString>("presses"); // L = Load, S = Start, P = Pause, T = tick
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("ticks");

    QTest::newRow("Pause stops a crawl") << "STP" << false << 1;
    QTest::newRow("Pause again resumes it") << "STPPT" << true << 2;
    // This row tells a Start that ends the pause from one that leaves it standing. If the pause
    // outlived the second S, the last P would let the crawl go on instead of stopping it.
    QTest::newRow("Pause, Start, Pause: the crawl stops") << "SPSP" << false << 0;
    // Start takes the count back to 0, so only the tick after it is counted: 1, and not the 3
    // ticks of the whole row.
    QTest::newRow("Start ends a pause and restarts") << "STTPST" << true << 1;
    QTest::newRow("Pause before any Start does nothing") << "PP" << false << 0;
    QTest::newRow("Pause after a Load does nothing") << "STLP" << false << 0;
    QTest::newRow("Load ends a pause") << "STPLPP" << false << 0;
}

void tst_CrawlController::pause()
{
    QFETCH(QString, presses);
    QFETCH(bool, running);
    QFETCH(int, ticks);

    Crawl c;
    c.load("abcdefgh");
    // These letters are this test's own and not those of Crawl::press(): L loads the same text
    // once more, and T ticks without moving the clock, since only the count and the timer are
    // looked at.
    for (const QChar p : presses) {
        switch (p.unicode()) {
        case u'L':
            c.load("abcdefgh");
            break;
        case u'S':
            c.controller.onStart();
            break;
        case u'P':
            c.controller.onPause();
            break;
        case u'T':
            c.controller.onTick();
            break;
        }
    }
    QCOMPARE(c.view.timerOn, running);
    QCOMPARE(c.controller.tickCount(), qsizetype(ticks));
}

void tst_CrawlController::loadDuringCrawl()
{
    Crawl c;
    c.load("first text here");
    c.controller.onStart();
    c.run(3);
    // What the three ticks showed is dropped, so the next check sees only what the second load did
    // to the box. A load shows one empty text: the old slice goes at once, and the new text stays
    // out of sight until the first tick after Start.
    c.view.texts.clear();
    c.load("second one");

    QCOMPARE(c.view.texts, QStringList { "" });
    QVERIFY(!c.view.timerOn);
    QCOMPARE(c.view.wordCount, QStringLiteral("2"));
    QCOMPARE(c.controller.tickCount(), 0);
    QCOMPARE(c.controller.state(), CrawlController::State::Idle);

    // The new text starts at its first character, though the crawl before it was three ticks in.
    // Its ten characters fit in the first slice, so the whole of it is shown.
    c.controller.onStart();
    QCOMPARE(c.run(1), QStringList { "second one" });
}

void tst_CrawlController::failedLoad_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("messages");

    QTest::newRow("cancel is silent") << true << 0;
    QTest::newRow("a missing file is told") << false << 1;
}

void tst_CrawlController::failedLoad()
{
    QFETCH(bool, cancel);
    QFETCH(int, messages);

    Crawl c;
    c.load("three little words");
    c.controller.onStart();
    c.run(2);
    QCOMPARE(c.view.wordCount, QStringLiteral("3"));

    // Both ways end alike, with the old text gone, its count 0 and the crawl stopped. They differ
    // in the message only: the reader who cancelled knows why there is no text, the one whose file
    // is missing must be told.
    if (cancel)
        c.chooser.cancelNext();
    else
        c.chooser.choose(c.files.path(QStringLiteral("gone.txt")));
    c.controller.onLoad();

    QCOMPARE(c.view.text(), QString());
    QVERIFY(!c.view.timerOn);
    QCOMPARE(c.controller.fileText().length(), 0);
    QCOMPARE(c.view.wordCount, QStringLiteral("0"));
    QCOMPARE(c.view.failures.size(), messages);
    if (messages)
        QCOMPARE(c.view.failures.first(),
            QStringLiteral("Cannot open \u201cgone.txt\u201d: No such file or directory."));
}

void tst_CrawlController::openFileIsLoadThroughTheDialog_data()
{
    openedfiles::addRows(QStringLiteral("story.txt"), QByteArray("Once upon a time"));
    // The length is given because the bytes hold zeros. Without it the array would end at the
    // first of them, after the mark and one half of the "h", and the row would try a broken file
    // instead of the text "hi".
    QTest::newRow("UTF-16 with its mark") << "wide.txt" << QByteArray("\xFF\xFEh\0i\0", 6);
}

void tst_CrawlController::openFileIsLoadThroughTheDialog()
{
    // A file named on the command line ends in the very state the same file chosen in the dialog
    // does, from a crawl under way: the same text, count, box, timer and message.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const TempFiles files;
    const QString path = openedfiles::pathOf(files, name, bytes);
    // Both controllers are brought to the same point, three ticks into the same text, and their
    // record of shown texts is emptied. Any difference after that comes from the way the file was
    // opened.
    Crawl chosen, given;
    for (Crawl *c : { &chosen, &given }) {
        c->load("words before the new file");
        c->controller.onStart();
        c->run(3);
        c->view.texts.clear();
    }
    openedfiles::openBothWays(chosen, given, path);
    // A check that fails inside the helper returns from the helper alone, so the test has to ask
    // before it goes on to compare two crawls that may not have been set up.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(given.controller.fileText().string(), chosen.controller.fileText().string());
    QCOMPARE(given.view.wordCount, chosen.view.wordCount);
    QCOMPARE(given.view.texts, chosen.view.texts);
    QCOMPARE(given.view.timerOn, chosen.view.timerOn);
    QCOMPARE(given.controller.state(), chosen.controller.state());
    QCOMPARE(given.controller.state(), CrawlController::State::Idle);
    QCOMPARE(given.view.failures, chosen.view.failures);
    // Comparing the two with each other would pass if both were wrong in the same way, so this
    // asks for the outcome itself: a row whose name begins with a bracket must end in a message,
    // and any other must not.
    QCOMPARE(given.view.failures.isEmpty(), !name.startsWith(QLatin1Char('(')));

    // Loaded and waiting for Start.
    given.controller.onStart();
    chosen.controller.onStart();
    QCOMPARE(given.run(), chosen.run());
}

void tst_CrawlController::drop_data()
{
    // FILE stands for a file made by the test, HOSTFILE for the same under this computer's name,
    // FILE%00.evil for its address with that after it, and LATIN1 for a file of the same text
    // whose name is in Latin-1, not UTF-8, its bytes in the address as a file manager gives them
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("outcome"); // "loaded", "load failed" or "nothing opened"
    QTest::addColumn<QString>("told");

    const QString none;
    QTest::newRow("a file, its name with a blank") << QStringList { "FILE" } << "loaded" << none;
    QTest::newRow("a file under this computer's name")
        << QStringList { "HOSTFILE" } << "loaded" << none;
    // Only the first address that names a file here is used. Later ones are neither opened nor
    // complained about, and a web address before it is passed over in silence. The choice goes by
    // the address and not by whether the file is there: in the next row the missing one is taken
    // and fails, though a good file follows it.
    QTest::newRow("several files: the first")
        << QStringList { "FILE", "file:///no/such.txt" } << "loaded" << none;
    QTest::newRow("a missing file first: that one, which fails as a load")
        << QStringList { "file:///no/such.txt", "FILE" } << "load failed"
        << "Cannot open \u201csuch.txt\u201d: No such file or directory.";
    QTest::newRow("a web address, then a file: the file")
        << QStringList { "https://example.org/a.txt", "FILE" } << "loaded" << none;
    QTest::newRow("only a web address: told")
        << QStringList { "https://example.org/a.txt" } << "nothing opened"
        << "Cannot open \u201chttps://example.org/a.txt\u201d: only a file on this computer can "
           "be opened.";
    QTest::newRow("another computer's file: told")
        << QStringList { "file://elsewhere.example/tmp/a.txt" } << "nothing opened"
        << "Cannot open \u201cfile://elsewhere.example/tmp/a.txt\u201d: only a file on this "
           "computer can be opened.";
    QTest::newRow("no address at all: told") << QStringList {} << "nothing opened"
                                             << "Nothing that was dropped names a file.";
    // Cut at the NUL, the name would open the file.
    QTest::newRow("a %00 in the name: refused as a load, the NUL shown")
        << QStringList { "FILE%00.evil" } << "load failed"
        << "Cannot open \u201cdropped text.txt\\0.evil\u201d: a file's name cannot hold a NUL "
           "character (shown as \\0).";
    QTest::newRow("a name that is not UTF-8") << QStringList { "LATIN1" } << "loaded" << none;
}

void tst_CrawlController::drop()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, outcome);
    QFETCH(QString, told);

    Crawl c;
    c.load("three little words");
    c.controller.onStart();
    c.run(2);
    const QString file = c.files.write(QStringLiteral("dropped text.txt"), "one two");
    // The bytes E9 FF are no valid UTF-8, so the address cannot be made from an ordinary file
    // name. It is built from the raw bytes as %E9%FF, and the slash is kept out of the encoding so
    // that the path still has its folders.
    const QString latin1 = c.files.writeNamedByBytes("n\xE9\xFF.txt", "one two");
    QList<QUrl> dropped;
    for (const QString &url : std::as_const(urls)) {
        // The order of the tests matters. Ending in FILE takes in both FILE and HOSTFILE, the
        // second being given its host further down. FILE%00.evil only begins with the word, so it
        // comes next, and its first four characters are replaced by the real address, leaving
        // %00.evil after it.
        if (url.endsWith(QLatin1String("FILE")))
            dropped.append(QUrl::fromLocalFile(file));
        else if (url.startsWith(QLatin1String("FILE")))
            dropped.append(QUrl(QUrl::fromLocalFile(file).toString() + url.sliced(4)));
        else if (url == QLatin1String("LATIN1"))
            dropped.append(QUrl(
                QString::fromLatin1("file://" + fileNameBytes(latin1)->toPercentEncoding("/"))));
        else
            dropped.append(QUrl(url));
        if (url == QLatin1String("HOSTFILE"))
            dropped.last().setHost(QSysInfo::machineHostName());
    }
    // The text at the start was loaded through the dialog, and that call is forgotten here so that
    // the check below sees the drop alone.
    c.chooser.calls.clear();
    c.controller.onDrop(dropped);

    QVERIFY2(c.chooser.calls.isEmpty(), "the dialog is not shown");
    QCOMPARE(c.view.failures, told.isEmpty() ? QStringList() : QStringList { told });
    if (outcome == QLatin1String("nothing opened")) {
        // Not a load: the crawl goes on.
        QCOMPARE(c.controller.fileText().string(), QStringLiteral("three little words"));
        QCOMPARE(c.controller.state(), CrawlController::State::Crawling);
        QVERIFY(c.view.timerOn);
        return;
    }
    // Loaded or failed, the drop counted as a load once it named a file: the old text is gone, and
    // the controller is idle with its timer off. Only the text and its two words tell the outcomes
    // apart.
    const bool loaded = outcome == QLatin1String("loaded");
    QCOMPARE(c.controller.fileText().string(), loaded ? QStringLiteral("one two") : QString());
    QCOMPARE(c.view.wordCount, loaded ? QStringLiteral("2") : QStringLiteral("0"));
    QCOMPARE(c.controller.state(), CrawlController::State::Idle);
    QVERIFY(!c.view.timerOn);
}

void tst_CrawlController::eventsDuringALoad_data()
{
    QTest::addColumn<QString>("events"); // what the reader does while the load is under way
    // Counts the loads begun, not those still wanted. One that was replaced or cancelled stays
    // with the held runner, so "L" gives 2, while "C" gives 1 because a cancelled dialog begins no
    // second load.
    QTest::addColumn<int>("works"); // the loads started, each one after the other
    QTest::addColumn<QString>("text"); // the text held once every load is over
    QTest::addColumn<QString>("words");
    QTest::addColumn<CrawlController::State>("state");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("failures");

    using S = CrawlController::State;
    // S Start, P Pause, F Faster, W Slower, T a tick, E Esc, O the second file given, D it
    // dropped, X a web address dropped, L the second file chosen with Load, C Load cancelled,
    // R go on from where the reader stopped, I where am I.
    QTest::newRow("nothing: the text comes in, waiting for Start") << "" << 1 << "one two three"
                                                                   << "3" << S::Idle << 200 << 0;
    QTest::newRow("Start waits for the text, then crawls") << "S" << 1 << "one two three"
                                                           << "3" << S::Crawling << 200 << 0;
    QTest::newRow("Start, then Pause: nothing starts") << "SP" << 1 << "one two three"
                                                       << "3" << S::Idle << 200 << 0;
    // The presses act on the interval straight away: 200, then 150, 200 and 250. The end of the
    // load must leave it at 250 and not bring back the pace from before.
    QTest::newRow("Faster and Slower change the pace at once") << "FWW" << 1 << "one two three"
                                                               << "3" << S::Idle << 250 << 0;
    QTest::newRow("a tick moves nothing") << "T" << 1 << "one two three"
                                          << "3" << S::Idle << 200 << 0;
    QTest::newRow("Esc: as a cancelled dialog") << "E" << 1 << ""
                                                << "0" << S::Idle << 200 << 0;
    QTest::newRow("Esc after Start: nothing starts") << "SE" << 1 << ""
                                                     << "0" << S::Idle << 200 << 0;
    QTest::newRow("a given file replaces the load") << "O" << 2 << "four five"
                                                    << "2" << S::Idle << 200 << 0;
    QTest::newRow("a dropped file replaces the load") << "D" << 2 << "four five"
                                                      << "2" << S::Idle << 200 << 0;
    // A Start that waits belongs to the load it was pressed for. If it were kept for the next
    // file, a text the reader only dropped would begin to crawl by itself.
    QTest::newRow("Start, then another file: that Start is gone with the first")
        << "SD" << 2 << "four five"
        << "2" << S::Idle << 200 << 0;
    QTest::newRow("a drop of no file is told, and the load goes on") << "X" << 1 << "one two three"
                                                                     << "3" << S::Idle << 200 << 1;
    QTest::newRow("Load again: the first load is let go") << "L" << 2 << "four five"
                                                          << "2" << S::Idle << 200 << 0;
    QTest::newRow("Load again, cancelled: nothing is held") << "C" << 1 << ""
                                                            << "0" << S::Idle << 200 << 0;
    QTest::newRow("where am I: still loading, and nothing changes") << "I" << 1 << "one two three"
                                                                    << "3" << S::Idle << 200 << 0;
    QTest::newRow("go on from where I stopped waits for the text, then crawls")
        << "R" << 1 << "one two three"
        << "3" << S::Crawling << 200 << 0;
    QTest::newRow("go on, then Pause: nothing starts") << "RP" << 1 << "one two three"
                                                       << "3" << S::Idle << 200 << 0;
    QTest::newRow("go on, then Start: Start's crawl") << "RS" << 1 << "one two three"
                                                      << "3" << S::Crawling << 200 << 0;
    QTest::newRow("go on, then another file: that press is gone with the first")
        << "RD" << 2 << "four five"
        << "2" << S::Idle << 200 << 0;
}

void tst_CrawlController::eventsDuringALoad()
{
    QFETCH(QString, events);
    QFETCH(int, works);
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(CrawlController::State, state);
    QFETCH(int, interval);
    QFETCH(int, failures);

    // With the held runner, onLoad() returns while the file is still unread. The events below
    // therefore fall between the start of the load and its end, and nothing of the text can be
    // there until finishAll().
    Crawl c(true);
    const QString first = c.files.write(QStringLiteral("first.txt"), "one two three");
    const QString second = c.files.write(QStringLiteral("second.txt"), "four five");
    c.chooser.choose(first);
    c.controller.onLoad();
    QVERIFY(c.view.loading);
    QVERIFY(c.controller.isLoading());
    for (const QChar event : events) {
        switch (event.unicode()) {
        case u'S':
            c.controller.onStart();
            break;
        case u'P':
            c.controller.onPause();
            break;
        case u'F':
            c.controller.onFaster();
            break;
        case u'W':
            c.controller.onSlower();
            break;
        case u'T':
            c.controller.onTick();
            break;
        case u'E':
            c.controller.onCancelLoad();
            QVERIFY(!c.view.loading);
            break;
        case u'O':
            c.controller.onOpenFile(second);
            break;
        case u'D':
            c.controller.onDrop({ QUrl::fromLocalFile(second) });
            break;
        case u'X':
            c.controller.onDrop({ QUrl(QStringLiteral("https://example.org/a.txt")) });
            break;
        case u'L':
            c.chooser.choose(second);
            c.controller.onLoad();
            break;
        case u'C':
            c.chooser.cancelNext();
            c.controller.onLoad();
            break;
        case u'R':
            c.controller.onResume();
            break;
        case u'I':
            c.controller.onWhereAmI();
            QCOMPARE(c.view.told, QStringList { "The text is still loading." });
            break;
        default:
            QFAIL("unknown event");
        }
        // Nothing the text of a load would bring is there before the load ends.
        QCOMPARE(c.controller.fileText().length(), 0);
        QVERIFY(!c.view.timerOn);
    }
    QCOMPARE(c.heldWork.held(), works);
    // Ends every load held, those replaced or cancelled among them, so their outcomes come in
    // late. The checks that follow show that only the load still wanted has any effect: after "E"
    // the text stays empty although its work has run to the end.
    c.heldWork.finishAll();

    QVERIFY(!c.controller.isLoading());
    QVERIFY(!c.view.loading);
    QCOMPARE(c.controller.fileText().string(), text);
    QCOMPARE(c.view.wordCount, words);
    QCOMPARE(c.controller.state(), state);
    QCOMPARE(c.view.timerOn, state == CrawlController::State::Crawling);
    QCOMPARE(c.view.interval, interval);
    QCOMPARE(c.view.failures.size(), failures);
    // Nothing ran twice, nothing was shown before its text came.
    QCOMPARE(c.view.texts, QStringList(c.view.texts.size(), QString()));
    // A Start or a resume that waited takes effect as the text comes in, so the timer is already
    // on without a further press. The first tick shows the whole text, which is shorter than the
    // 42 characters of a first slice.
    if (state == CrawlController::State::Crawling)
        QCOMPARE(c.run(1), QStringList { text });
}

void tst_CrawlController::goingDuringALoad()
{
    // A controller that goes while its load is under way is never told of its outcome; under
    // the sanitizers, nothing of it is touched afterwards.
    HeldWork work;
    FakeCrawlView view;
    FakeChooser chooser;
    FakeClock clock;
    FakeStore state;
    TempFiles files;
    {
        // Lives in a block of its own so that it goes before the runner does, with its one load
        // still held. The fakes are declared outside the block and remain for the work to finish
        // against.
        CrawlController controller(view, chooser, work, clock, state, QLocale::c());
        controller.onOpenFile(files.write(QStringLiteral("a.txt"), "a b"));
        QCOMPARE(work.held(), 1);
    }
    // Emptied so that any later report would show: had the outcome still reached the view, the two
    // words of "a b" would be written here.
    view.wordCount.clear();
    work.finishAll();
    QCOMPARE(view.wordCount, QString());
}

void tst_CrawlController::startRestartsWithoutClearing()
{
    Crawl c;
    c.load("abcdef");
    c.controller.onStart();
    c.run(3);
    const QString elapsed = c.view.elapsed;
    c.view.texts.clear();
    c.controller.onStart();
    QVERIFY(c.view.texts.isEmpty()); // the box keeps its slice until the next tick
    QCOMPARE(c.view.elapsed, elapsed);
    // The count goes back to 0 at once, while the box still shows the slice of the third tick.
    // Until the next tick the two differ: the position told goes by the count, but going on and
    // the remembered place go by the box.
    QCOMPARE(c.controller.tickCount(), 0);
    QCOMPARE(c.run(1), QStringList { "abcdef" });
}

void tst_CrawlController::elapsed_data()
{
    QTest::addColumn<QList<int>>("gaps"); // milliseconds before each tick
    QTest::addColumn<QString>("shown");

    // The time shown is the sum of the gaps, and zeros after the last digit that counts are left
    // out: two gaps of 1,000 ms give "2", and 200 and 300 give "0.5".
    QTest::newRow("whole seconds have no separator") << QList<int> { 1000, 1000 } << "2";
    QTest::newRow("no trailing zeros") << QList<int> { 200, 300 } << "0.5";
    QTest::newRow("milliseconds") << QList<int> { 1234 } << "1.234";
    QTest::newRow("no group separators") << QList<int> { 12'345'600 } << "12345.6";
    // 90,000 seconds are 25 hours. A time taken from the hour of the day would have started again
    // after 86,400.
    QTest::newRow("a crawl past midnight still counts up") << QList<int> { 90'000'000 } << "90000";
}

void tst_CrawlController::elapsed()
{
    QFETCH(QList<int>, gaps);
    QFETCH(QString, shown);

    Crawl c;
    c.load(QByteArray(100, 'x'));
    c.clock.advanceMs(100'600); // Start at 100.6 s: nothing is rounded to a whole second
    c.controller.onStart();
    // The gaps have nothing to do with the view's interval, so a time worked out as ticks times
    // interval would be wrong here. It must be read from the clock at each tick and counted from
    // Start.
    for (const int gap : gaps) {
        c.clock.advanceMs(gap);
        c.controller.onTick();
    }
    QCOMPARE(c.view.elapsed, shown);
}

void tst_CrawlController::elapsedUsesLocaleSeparator()
{
    // The argument is in nanoseconds. The locale gives the decimal sign, so 1.5 seconds are "1,5"
    // in German, but the marks between thousands are left out whatever the locale: 12,345 seconds
    // stay "12345" and not "12.345".
    QCOMPARE(CrawlController::formatSeconds(1'500'000'000, QLocale(QLocale::German)),
        QStringLiteral("1,5"));
    QCOMPARE(CrawlController::formatSeconds(12'345'000'000'000, QLocale(QLocale::German)),
        QStringLiteral("12345"));
    // A time just below zero is written as a plain 0, with no minus sign.
    QCOMPARE(CrawlController::formatSeconds(-5, QLocale::c()), QStringLiteral("0"));
}

namespace {

// "abcdefghij" over and over: the text of the position and resume tables.
QByteArray letters(qsizetype length)
{
    // The array starts out unset, and the loop writes every byte of it. Each letter is one byte,
    // one code unit and one character, so a place in the text is also an index into these bytes,
    // less one. With no blanks in it, the text is a single word.
    QByteArray text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = char('a' + i % 10);
    return text;
}

} // namespace

void tst_CrawlController::position_data()
{
    QTest::addColumn<qsizetype>("length"); // of the text loaded; -1 for none
    QTest::addColumn<qsizetype>("stored"); // the place remembered from the last run, 0 for none
    QTest::addColumn<QString>("events"); // as Crawl::press
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("told");

    QTest::newRow("nothing loaded") << qsizetype(-1) << qsizetype(0) << ""
                                    << "en_US"
                                    << "No text is loaded.";
    QTest::newRow("a failed load") << qsizetype(100) << qsizetype(0) << "X"
                                   << "en_US"
                                   << "No text is loaded.";
    QTest::newRow("an empty text") << qsizetype(0) << qsizetype(0) << ""
                                   << "en_US"
                                   << "The text is empty.";
    // 421,000 characters at 0.2 seconds each are 84,200 seconds, or 23.4 hours, told as about 23.
    // Before any tick the crawl counts as being at character 1, never at 0.
    QTest::newRow("at the start: the whole crawl left")
        << qsizetype(421'000) << qsizetype(0) << ""
        << "en_US"
        << "Character 1 of 421,000, 0.2 seconds a character, about 23 hours left";
    // A remembered place is used only when the reader asks to go on from it. Loading alone leaves
    // the crawl at the first character, and the sentence says so.
    QTest::newRow("a place remembered is not where the crawl is")
        << qsizetype(421'000) << qsizetype(2100) << ""
        << "en_US"
        << "Character 1 of 421,000, 0.2 seconds a character, about 23 hours left";
    QTest::newRow("mid-text, gone on from where the reader stopped")
        << qsizetype(421'000) << qsizetype(2100) << "RT"
        << "en_US"
        << "Character 2,100 of 421,000, 0.2 seconds a character, about 23 hours left";
    // Three ticks put the crawl at character 3, and the pause does not move it. Two presses of
    // Slower make 300 ms, so the 997 characters after it take some 299 seconds, told as about 5
    // minutes.
    QTest::newRow("mid-text, paused, at another pace")
        << qsizetype(1000) << qsizetype(0) << "STTTPWW"
        << "en_US"
        << "Character 3 of 1,000, 0.3 seconds a character, about 5 minutes left";
    QTest::newRow("the last character") << qsizetype(100) << qsizetype(99) << "RTT"
                                        << "en_US"
                                        << "Character 100 of 100, 0.2 seconds a character, "
                                           "less than a second left";
    // The third tick shows the empty slice and brings the count to 3, one more than there are
    // characters. The sentence stops at the last character instead of telling "3 of 2".
    QTest::newRow("at the end") << qsizetype(2) << qsizetype(0) << "STTT"
                                << "en_US"
                                << "Character 2 of 2, 0.2 seconds a character, at the end";
    // The position goes by the count, which Start has set back to 0, although the box still shows
    // the slice from character 3. A hundred characters at 0.2 seconds are the 20 told.
    QTest::newRow("Start again: at the first character")
        << qsizetype(100) << qsizetype(0) << "STTTS"
        << "en_US"
        << "Character 1 of 100, 0.2 seconds a character, about 20 seconds left";
    // Only the numbers follow the locale; the words stay English. At 0.1 seconds the 418,900
    // characters left take 11.6 hours, which is rounded to the nearest and told as 12.
    QTest::newRow("the user's numbers") << qsizetype(421'000) << qsizetype(2100) << "RTFF"
                                        << "de_DE"
                                        << "Character 2.100 of 421.000, 0,1 seconds a character, "
                                           "about 12 hours left";
}

void tst_CrawlController::position()
{
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, stored);
    QFETCH(QString, events);
    QFETCH(QString, locale);
    QFETCH(QString, told);

    Crawl c(false, QLocale(locale));
    if (length >= 0) {
        const QString path = c.files.write(QStringLiteral("text.txt"), letters(length));
        if (stored)
            c.remember(path, stored);
        c.chooser.choose(path);
        c.controller.onLoad();
    }
    c.press(events);
    // Taken before asking, so that the checks after it can show that the question leaves the crawl
    // running, paused or idle just as it found it.
    const CrawlController::State state = c.controller.state();
    const qsizetype ticks = c.controller.tickCount();
    const bool timerOn = c.view.timerOn;
    c.view.told.clear();
    c.controller.onWhereAmI();
    QCOMPARE(c.view.told, QStringList { told });
    // Telling changes nothing.
    QCOMPARE(c.controller.state(), state);
    QCOMPARE(c.controller.tickCount(), ticks);
    QCOMPARE(c.view.timerOn, timerOn);

    // While it shows, the sentence follows the crawl: each step, and the pace; it is told once.
    for (const QString &step : { QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("W") }) {
        // A tick moves a crawl only while it crawls.
        const bool moves = step != QLatin1String("T")
            || c.controller.state() == CrawlController::State::Crawling;
        // Emptied at each step, so the comparison below sees that step alone and wants exactly one
        // new sentence. Whether a tick can move the crawl is worked out before it is sent, because
        // the tick may itself end the crawl. Faster and Slower must be followed in any state, even
        // with no text loaded.
        c.view.followed.clear();
        c.press(step);
        if (!moves)
            continue;
        QCOMPARE(c.view.followed, QStringList { c.controller.positionWords() });
    }
    // The steps after the question change the sentence on show but do not tell it again, so a
    // screen reader is not talked over at every tick.
    QCOMPARE(c.view.told.size(), 1);
}

void tst_CrawlController::resume_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("stored"); // remembered from the last run, 0 for none
    QTest::addColumn<bool>("changed"); // the file changed since that run
    QTest::addColumn<QString>("events"); // before the key, as Crawl::press
    QTest::addColumn<qsizetype>("from"); // the character the first tick after it starts with

    QTest::newRow("nothing remembered: from the first character")
        << qsizetype(100) << qsizetype(0) << false << "" << qsizetype(1);
    QTest::newRow("after a load: where the last run stopped")
        << qsizetype(100) << qsizetype(30) << false << "" << qsizetype(30);
    // Five ticks leave character 5 at the start of the box, and going on shows that slice again
    // instead of skipping to 6. Once something has been crawled, the place in the box counts and
    // the 30 of the earlier run no longer does.
    QTest::newRow("after Pause: the character at the start of the box")
        << qsizetype(100) << qsizetype(30) << false << "STTTTTP" << qsizetype(5);
    QTest::newRow("while crawling: the same")
        << qsizetype(100) << qsizetype(0) << false << "STTTTT" << qsizetype(5);
    // The second Start has set the count to 0, but no tick has redrawn the box, so going on takes
    // the place the reader can still see: 5 and not 1.
    QTest::newRow("after Start, before its first tick: where the box still stands")
        << qsizetype(100) << qsizetype(0) << false << "STTTTTS" << qsizetype(5);
    QTest::newRow("Faster and Slower change nothing of it")
        << qsizetype(100) << qsizetype(30) << false << "FWW" << qsizetype(30);
    // Three characters take four ticks, so this crawl is over and there is nothing left to go on
    // with.
    QTest::newRow("a crawl run to its end: from the beginning")
        << qsizetype(3) << qsizetype(0) << false << "STTTT" << qsizetype(1);
    QTest::newRow("on a changed file: from the beginning")
        << qsizetype(100) << qsizetype(30) << true << "" << qsizetype(1);
    // Places count from 1 up to the length of the text. 5,000 in a text of 100 is no place in it
    // and gives the beginning; the next row has the largest that is still good, the length itself.
    QTest::newRow("past the end of a shorter text: from the beginning")
        << qsizetype(100) << qsizetype(5000) << false << "" << qsizetype(1);
    QTest::newRow("at the last character")
        << qsizetype(100) << qsizetype(100) << false << "" << qsizetype(100);
}

void tst_CrawlController::resume()
{
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, stored);
    QFETCH(bool, changed);
    QFETCH(QString, events);
    QFETCH(qsizetype, from);

    Crawl c;
    const QByteArray text = letters(length);
    const QString path = c.files.write(QStringLiteral("text.txt"), text);
    if (stored)
        c.remember(path, stored);
    // Written again after the place was stored, one character longer, so the file no longer has
    // the stamp the place was kept under.
    if (changed)
        c.files.write(QStringLiteral("text.txt"), text + "!");
    c.chooser.choose(path);
    c.controller.onLoad();
    c.press(events);
    const int interval = c.view.interval;

    // This time goes by before the key is pressed and must not be part of the elapsed time. If it
    // still ran from an earlier Start, these 1,234 ms would show in the result below.
    c.clock.advanceMs(1234);
    c.controller.onResume();
    QCOMPARE(c.controller.state(), CrawlController::State::Crawling);
    QVERIFY(c.view.timerOn);
    QVERIFY2(c.view.told.isEmpty(), "going on tells nothing");
    c.view.texts.clear();
    c.clock.advanceMs(interval);
    c.controller.onTick();
    // Going on from a character gives the same slice that an unbroken crawl shows there. From
    // character 5 that is 4 + 42 = 46 characters, and from the last one mid() stops at the end of
    // the text and gives a single letter.
    const QString slice = QString::fromLatin1(text.mid(from - 1, from - 1 + 42));
    QCOMPARE(c.view.text(), slice);
    // The elapsed time counts from the key, the pace is the one set.
    QCOMPARE(c.view.elapsed, CrawlController::formatSeconds(qint64(interval) * 1'000'000, {}));
    QCOMPARE(c.view.interval, interval);
    // And the crawl ends where it always ends.
    c.run(1000);
    QCOMPARE(c.controller.state(), CrawlController::State::Finished);
    // The count is the place reached, not how many ticks were run. Going on from character 30 of
    // 100 takes 72 ticks, yet the count ends at 101 as it does for a crawl from the start.
    QCOMPARE(c.controller.tickCount(), c.controller.fileText().length() + 1);
}

void tst_CrawlController::resumeWithNoText()
{
    // A load that failed leaves the same state as none at all: the key is answered with a
    // sentence, and neither starts the timer nor waits for a text that may never come.
    for (const bool failed : { false, true }) {
        Crawl c;
        if (failed)
            c.press(QStringLiteral("X"));
        c.controller.onResume();
        QCOMPARE(c.view.told, QStringList { "No text is loaded." });
        QVERIFY(!c.view.timerOn);
        QCOMPARE(c.controller.state(), CrawlController::State::Idle);
    }
}

void tst_CrawlController::resumeWaitsForTheTextLoading()
{
    // Pressed while a file loads, the key goes on from where the reader stopped in that file.
    Crawl c(true);
    const QByteArray text = letters(100);
    const QString path = c.files.write(QStringLiteral("text.txt"), text);
    c.remember(path, 30);
    c.controller.onOpenFile(path);
    c.controller.onResume();
    // The press is kept as a state of its own until the text is there. It has to wait, since no
    // slice can be shown before the file is read.
    QCOMPARE(c.controller.state(), CrawlController::State::Waiting);
    c.heldWork.finishAll();
    QCOMPARE(c.controller.state(), CrawlController::State::Crawling);
    // Place 30 is the slice with 29 characters before it, so it holds 29 + 42 = 71 characters,
    // which is exactly the rest of the 100.
    QCOMPARE(c.run(1), QStringList { QString::fromLatin1(text.mid(29, 29 + 42)) });
}

void tst_CrawlController::remembered_data()
{
    QTest::addColumn<qsizetype>("stored"); // remembered from the last run, 0 for none
    QTest::addColumn<QString>("events"); // after the file is loaded, as Crawl::press
    QTest::addColumn<qsizetype>("place"); // remembered for the next run
    QTest::addColumn<int>("writes"); // of the state, this run

    QTest::newRow("nothing crawled, closed: nothing written")
        << qsizetype(0) << "C" << qsizetype(0) << 0;
    // Start without a tick has shown nothing new, so there is no new place to keep. Writing one
    // here would lose the 30 of the run before.
    QTest::newRow("nothing crawled, closed: the last run's place stays")
        << qsizetype(30) << "SC" << qsizetype(30) << 0;
    QTest::newRow("crawled, closed: the character at the start of the box")
        << qsizetype(0) << "STTTC" << qsizetype(3) << 1;
    QTest::newRow("paused and closed") << qsizetype(0) << "STTTPC" << qsizetype(3) << 1;
    // The first tick shows the slice from character 5 again and the second the one from 6, so two
    // ticks move the place on by one.
    QTest::newRow("crawled on from the last run's place, closed")
        << qsizetype(5) << "RTTC" << qsizetype(6) << 1;
    // The place is that of the file being left, so it must be taken while its text and its slice
    // are still held. The row looks it up under the first file although another one is open by
    // then.
    QTest::newRow("crawled, another file loaded: taken before the text goes")
        << qsizetype(0) << "STTTL" << qsizetype(3) << 1;
    QTest::newRow("crawled, Load cancelled: taken as the text goes")
        << qsizetype(0) << "STTTN" << qsizetype(3) << 1;
    QTest::newRow("crawled, a load that fails: taken as the text goes")
        << qsizetype(0) << "STTTX" << qsizetype(3) << 1;
    QTest::newRow("crawled, closed twice: written once")
        << qsizetype(0) << "STTTCC" << qsizetype(3) << 1;
    // The M is the third tick, so the place is 3. It is written by that tick itself, which is what
    // a reader has left if the program ends without a close.
    QTest::newRow("crawled for two minutes: written without a close")
        << qsizetype(0) << "STTM" << qsizetype(3) << 1;
    // At 200 ms each these ticks add up to about two seconds, far from the two minutes, and the
    // text is not yet at its end. With no close either, nothing has been written.
    QTest::newRow("crawled for less: not yet") << qsizetype(0) << "STTTTTTTTT" << qsizetype(0) << 0;
    QTest::newRow("Start again, closed before its first tick: the box's place")
        << qsizetype(0) << "STTTSC" << qsizetype(3) << 1;
    // The first tick of the new crawl puts character 1 at the start of the box. The beginning is
    // not kept as a place: the old one is removed, which is the one write counted, and looking it
    // up gives 0.
    QTest::newRow("Start again and a tick: the beginning, forgotten")
        << qsizetype(30) << "STC" << qsizetype(0) << 1;
    // Ten characters need eleven ticks, and the one that shows the empty slice removes the place
    // without waiting for a close. The next run then begins at the start rather than at the end of
    // a text already read.
    QTest::newRow("crawled to the end: forgotten at once")
        << qsizetype(30) << "STTTTTTTTTTT" << qsizetype(0) << 1;
}

void tst_CrawlController::remembered()
{
    QFETCH(qsizetype, stored);
    QFETCH(QString, events);
    QFETCH(qsizetype, place);
    QFETCH(int, writes);

    Crawl c;
    const QString path = c.files.write(QStringLiteral("text.txt"), letters(10));
    if (stored)
        c.remember(path, stored);
    // Read after the place of the earlier run was stored, so that the writes counted are those of
    // the controller alone.
    const int before = c.state.replacements;
    c.chooser.choose(path);
    c.controller.onLoad();
    c.press(events);
    QCOMPARE(c.placeOf(path), place);
    QCOMPARE(c.state.replacements - before, writes);
}

void tst_CrawlController::toldToScreenReaders_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("events"); // as Crawl::press
    QTest::addColumn<QStringList>("told");

    const QByteArray two("ab");
    QTest::newRow("a load, by the file's name and its words")
        << two << "L" << QStringList { "Loaded other.txt, 2 words" };
    QTest::newRow("Start, with the pace")
        << two << "S" << QStringList { "Started, 0.2 seconds a character" };
    // Only Start is announced. Were each slice announced too, a screen reader would start a new
    // sentence every 0.2 seconds and never finish one.
    QTest::newRow("the crawl itself: never") << QByteArray("once upon a time") << "STTTT"
                                             << QStringList { "Started, 0.2 seconds a character" };
    QTest::newRow("the end of the text")
        << two << "STTT" << QStringList { "Started, 0.2 seconds a character", "End of the text" };
    QTest::newRow("Pause, and on again") << two << "STPP"
                                         << QStringList { "Started, 0.2 seconds a character",
                                                "Paused", "Going on, 0.2 seconds a character" };
    QTest::newRow("the pace after Faster and Slower, as Ctrl+I words it")
        << two << "FW" << QStringList { "0.15 seconds a character", "0.2 seconds a character" };
    // The fourth press changes nothing, as 50 ms is the floor, but the pace is announced all the
    // same; silence would leave the reader unsure whether the key was heard.
    QTest::newRow("Faster at the floor: the pace there is")
        << two << "FFFF"
        << QStringList { "0.15 seconds a character", "0.1 seconds a character",
               "0.05 seconds a character", "0.05 seconds a character" };
    QTest::newRow("going on from where one stopped")
        << QByteArray("once upon a time") << "STTTR"
        << QStringList { "Started, 0.2 seconds a character",
               "Going on from character 3, 0.2 seconds a character" };
    // The failure already reaches the reader as a message, so announcing it as well would have it
    // said twice.
    QTest::newRow("a load that fails: told by its message alone") << two << "X" << QStringList {};
}

void tst_CrawlController::toldToScreenReaders()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, events);
    QFETCH(QStringList, told);

    Crawl c;
    c.load(text);
    // Loading the text was announced too, and that is dropped so the row lists only what its own
    // events say.
    c.view.announced.clear();
    c.press(events);
    QCOMPARE(c.view.announced, told);
}

void tst_CrawlController::loadedNameToldAsMessagesWriteIt()
{
    // A name that is not UTF-8 is told with its stray bytes written out, never as lone halves
    // of characters a screen reader cannot say.
    Crawl c;
    c.controller.onOpenFile(c.files.writeNamedByBytes("n\xE9.txt", "one two"));
    // The byte E9 alone is no UTF-8, so it is written as the four plain characters \xE9, which can
    // be spoken and which show what the name really holds.
    QCOMPARE(c.view.announced, QStringList { "Loaded n\\xE9.txt, 2 words" });
}

void tst_CrawlController::textFromElsewhere_data()
{
    QTest::addColumn<QString>("from"); // "clipboard", "drop" or "pipe"
    QTest::addColumn<OfferedText::Kind>("kind"); // of the clipboard or the drop
    QTest::addColumn<QByteArray>("bytes"); // the plain text in UTF-8, or the bytes piped
    QTest::addColumn<QString>("loaded"); // the text then held; null when nothing changes
    QTest::addColumn<QString>("told"); // a message, or what screen readers are told of the load

    using K = OfferedText::Kind;
    // A null string marks the rows where no text is taken and the crawl goes on. It is not the
    // same as the empty string of the last row, where an empty text is loaded and the old one
    // goes; the test tells them apart with isNull().
    const QString none;
    QTest::newRow("the clipboard's text: loaded, its words told")
        << "clipboard" << K::Plain << QByteArray("one two three") << "one two three"
        << "Loaded the clipboard's text, 3 words";
    QTest::newRow("a web page alone: the text a browser shows of it")
        << "clipboard" << K::Html
        << QByteArray("<p>one <b>two</b></p><script>three()</script><p hidden>four</p>")
        << "one two"
        << "Loaded the clipboard's text, 2 words";
    QTest::newRow("an empty clipboard: told, the crawl goes on")
        << "clipboard" << K::Empty << QByteArray() << none
        << "The clipboard is empty: there is no text on it to read.";
    QTest::newRow("a picture alone: told") << "clipboard" << K::Picture << QByteArray() << none
                                           << "The clipboard holds a picture, not a text to read.";
    QTest::newRow("something else alone: told") << "clipboard" << K::Other << QByteArray() << none
                                                << "The clipboard holds no text to read.";
    QTest::newRow("an owner that does not answer: told")
        << "clipboard" << K::NoAnswer << QByteArray() << none
        << "The program that holds the clipboard does not answer. Copy the text again, and then "
           "paste it here.";
    QTest::newRow("text dropped: loaded as the dropped text")
        << "drop" << K::Plain << QByteArray("one two") << "one two"
        << "Loaded the dropped text, 2 words";
    // C3 A9 is an accented e in UTF-8, while 93 and 94 are stray bytes there and come out as the
    // curly quotes they are in Windows-1252, without spoiling the letter before them. The literal
    // is split so that the "a" of "au" is not read as one more hex digit.
    QTest::newRow("a pipe: read to its end, decoded as a file is")
        << "pipe" << K::Plain
        << QByteArray("caf\xC3\xA9 \x93"
                      "au lait\x94\n")
        << "caf\u00E9 \u201Cau lait\u201D\n"
        << "Loaded the standard input's text, 3 words";
    QTest::newRow("an empty pipe: an empty text") << "pipe" << K::Plain << QByteArray() << ""
                                                  << "Loaded the standard input's text, 0 words";
}

void tst_CrawlController::textFromElsewhere()
{
    QFETCH(QString, from);
    QFETCH(OfferedText::Kind, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loaded);
    QFETCH(QString, told);

    Crawl c;
    c.load("three little words");
    c.controller.onStart();
    c.run(2);
    c.view.announced.clear();
    c.chooser.calls.clear();
    FakeClipboard clipboard;
    clipboard.held = { kind, QString::fromUtf8(bytes), bytes, {} };
    TestPipe pipe;
    if (from == QLatin1String("clipboard")) {
        c.controller.onPasteText(clipboard);
        // One paste reads the clipboard once. A second reading could find other contents than the
        // first, and would ask a slow owner twice.
        QCOMPARE(clipboard.reads, 1);
    } else if (from == QLatin1String("drop")) {
        c.controller.onDropText(clipboard.held);
    } else {
        QVERIFY(pipe.write(bytes));
        // The writing end must be closed before the text is opened. This runner reads on the spot
        // until the pipe ends, so with the end still open the call below would never return.
        pipe.closeWriteEnd();
        c.controller.onOpenPipedText(pipe.readEnd());
    }

    QVERIFY2(c.chooser.calls.isEmpty(), "the dialog is not shown");
    if (loaded.isNull()) {
        // What the row has as told goes to one of two places: a refusal is shown as a message and
        // not announced, while a text that was loaded is announced and leaves no message.
        QCOMPARE(c.view.failures, QStringList { told });
        QCOMPARE(c.controller.fileText().string(), QStringLiteral("three little words"));
        QCOMPARE(c.controller.state(), CrawlController::State::Crawling);
        QVERIFY(c.view.timerOn);
        QVERIFY(c.view.announced.isEmpty());
        return;
    }
    QVERIFY(c.view.failures.isEmpty());
    QCOMPARE(c.controller.fileText().string(), loaded);
    QCOMPARE(c.view.wordCount, QString::number(c.controller.wordCount()));
    QCOMPARE(c.view.announced, QStringList { told });
    // As after any load: waiting for Start.
    QCOMPARE(c.controller.state(), CrawlController::State::Idle);
    QVERIFY(!c.view.timerOn);
}

void tst_CrawlController::placeInATextFromElsewhere_data()
{
    QTest::addColumn<QString>("first"); // what was crawled and closed: "clipboard" or "pipe"
    QTest::addColumn<QString>("then"); // how the next run gets a text
    QTest::addColumn<QString>("text"); // the next run's text
    QTest::addColumn<QString>("goesOn"); // what Shift+F5 then tells

    const QString read = QString::fromLatin1(letters(10));
    QTest::newRow("the same text pasted again: on from where the reader stopped")
        << "clipboard"
        << "clipboard" << read << "Going on from character 3, 0.2 seconds a character";
    // A text that came from no file has no path to be known by, so its place is kept under the
    // text itself. The way it arrived plays no part, and a pasted text and a piped one share their
    // place.
    QTest::newRow("the same text piped: the same place, known by the text alone")
        << "clipboard"
        << "pipe" << read << "Going on from character 3, 0.2 seconds a character";
    // One changed letter at the very start, with the length the same, already makes another text,
    // whose place is the beginning.
    QTest::newRow("another text: from its beginning")
        << "pipe"
        << "clipboard" << QString(read).replace(0, 1, u'z')
        << "Going on from character 1, 0.2 seconds a character";
}

void tst_CrawlController::placeInATextFromElsewhere()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(QString, text);
    QFETCH(QString, goesOn);

    const QString read = QString::fromLatin1(letters(10));
    // Carries the store from the first run to the second. Each run has a Crawl of its own, and the
    // first one's store goes with it at the end of its block, so the contents are copied out
    // before that.
    QMap<QString, QString> state;
    const auto give = [](Crawl &c, const QString &from, const QString &words) {
        FakeClipboard clipboard;
        clipboard.held = { OfferedText::Kind::Plain, words, {}, {} };
        TestPipe pipe;
        if (from == QLatin1String("clipboard")) {
            c.controller.onPasteText(clipboard);
        } else {
            QVERIFY(pipe.write(words.toUtf8()));
            pipe.closeWriteEnd();
            c.controller.onOpenPipedText(pipe.readEnd());
        }
        QCOMPARE(c.controller.fileText().string(), words);
    };
    {
        Crawl c;
        give(c, first, read);
        c.press(QStringLiteral("STTTC"));
        state = c.state.stored;
    }
    // The state names neither the text nor its plain digest: only a keyed one.
    const QString digest = stampOfText(read).canonicalPath.sliced(6);
    // The six characters cut off above are what stands before the digest, and 64 hex digits must
    // be left. With this and the check that something was stored, the search below cannot pass
    // merely because it had nothing to look for.
    QCOMPARE(digest.size(), 64);
    QVERIFY(!state.isEmpty());
    for (auto at = state.cbegin(); at != state.cend(); ++at)
        QVERIFY(!at.key().contains(digest.left(32)) && !at.value().contains(read));

    Crawl next;
    next.state.stored = state;
    give(next, then, text);
    // The load of the second run was announced too; what is left after this is the answer to the
    // key alone.
    next.view.announced.clear();
    next.controller.onResume();
    QCOMPARE(next.view.announced, QStringList { goesOn });
}

void tst_CrawlController::copiedFilesOpenAsADrop_data()
{
    QTest::addColumn<bool>("local"); // the file copied is on this computer
    QTest::newRow("a file of this computer: opened, not its name read") << true;
    QTest::newRow("a web address alone: told as a drop of it is") << false;
}

void tst_CrawlController::copiedFilesOpenAsADrop()
{
    QFETCH(bool, local);

    Crawl c;
    const QString file = c.files.write(QStringLiteral("copied.txt"), "one two");
    const QUrl address
        = local ? QUrl::fromLocalFile(file) : QUrl(QStringLiteral("https://example.org/a.txt"));
    FakeClipboard clipboard;
    // The address is held as plain text as well, as a file manager may give it. The kind decides:
    // the file is opened, and its address is not read out as if it were the text.
    clipboard.held = { OfferedText::Kind::Files, address.toString(), {}, { address } };
    c.controller.onPasteText(clipboard);
    if (local) {
        QCOMPARE(c.controller.fileText().string(), QStringLiteral("one two"));
        QCOMPARE(c.view.announced, QStringList { "Loaded copied.txt, 2 words" });
        QVERIFY(c.view.failures.isEmpty());
    } else {
        // Nothing was loaded before the paste, so a length of 0 shows that the address was not
        // taken as a text either.
        QCOMPARE(c.controller.fileText().length(), 0);
        QCOMPARE(c.view.failures,
            QStringList { "Cannot open \u201chttps://example.org/a.txt\u201d: only a file on this "
                          "computer can be opened." });
    }
}

void tst_CrawlController::pastedDuringALoadTakesItsPlace_data()
{
    QTest::addColumn<OfferedText::Kind>("kind");
    QTest::addColumn<QString>("text"); // then held

    QTest::newRow("a text: the file's load is let go")
        << OfferedText::Kind::Plain << "pasted words";
    QTest::newRow("an empty clipboard: the file's load goes on")
        << OfferedText::Kind::Empty << "filed words";
}

void tst_CrawlController::pastedDuringALoadTakesItsPlace()
{
    QFETCH(OfferedText::Kind, kind);
    QFETCH(QString, text);

    Crawl c(true);
    c.load("filed words");
    QVERIFY(c.controller.isLoading());
    FakeClipboard clipboard;
    // The words are there in both rows, even under the kind that says empty. The controller must
    // go by the kind, or the second row would load them in place of the file.
    clipboard.held = { kind, QStringLiteral("pasted words"), {}, {} };
    c.controller.onPasteText(clipboard);
    // True in both rows for different reasons: the pasted text is a load of its own that has just
    // begun, or the file's load was left alone. Only finishing the work shows which of the two it
    // was.
    QVERIFY(c.controller.isLoading());
    c.heldWork.finishAll();
    QCOMPARE(c.controller.fileText().string(), text);
    // One load's words told, never the one let go.
    QCOMPARE(c.view.announced.size(), 1);
    QVERIFY(!c.controller.isLoading());
}

void tst_CrawlController::pipedTextEndsWithItsLoad_data()
{
    QTest::addColumn<bool>("closed"); // the window closes, rather than Esc

    QTest::newRow("Esc while the writer goes on writing") << false;
    QTest::newRow("the window closed meanwhile") << true;
}

void tst_CrawlController::pipedTextEndsWithItsLoad()
{
    QFETCH(bool, closed);

    // A writer that never finishes: only the end of the load ends its reading, which would
    // otherwise hold the work, and this test, for ever.
    TestPipe pipe;
    QVERIFY(pipe.write("the beginning of a long text"));
    // Held by pointer so that one row can destroy the controller and its view in the middle of the
    // load. The pipe is declared before it and stays open meanwhile.
    auto c = std::make_unique<Crawl>(true);
    c->controller.onOpenPipedText(pipe.readEnd());
    QVERIFY(c->controller.isLoading());
    QVERIFY(c->view.loading);
    HeldWork work;
    if (closed) {
        // The work outlives the window that started it, as the runner's threads do.
        std::swap(work, c->heldWork);
        // The runner belongs to the Crawl, so its held work is moved out first; otherwise it would
        // go along with the window and there would be nothing left to finish. The work is then run
        // with the controller gone and the writer still there, and the row passes when it returns.
        // There is no controller left to check.
        c.reset();
        work.finishAll();
        return;
    }
    c->controller.onCancelLoad();
    QVERIFY(!c->controller.isLoading());
    QVERIFY(!c->view.loading);
    // Runs the reading after Esc. It must come back although the pipe has not ended, and what was
    // already written must not arrive as a text, an announcement or a message.
    c->heldWork.finishAll();
    QCOMPARE(c->controller.fileText().length(), 0);
    QVERIFY(c->view.announced.isEmpty());
    QVERIFY(c->view.failures.isEmpty());
}

// Runs the tests without an application object, and so without an event loop. Everything checked
// here has to happen inside the calls themselves, which is why the timer, the clock and the
// background work are all driven by hand.
QTEST_APPLESS_MAIN(tst_CrawlController)
#include "tst_crawlcontroller.moc"
