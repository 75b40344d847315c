/*
 * Drives a PagerController with fakes for its window, file dialog, clock, stores, voice and
 * background work, and compares what the window was given with what the events should bring. A
 * Pager ties one controller to its fakes; tests feed it events one at a time, often as a string of
 * letters, and then read back the texts, timer, hourglass, messages and spoken words. Time passes
 * only when a test moves the clock or sends a tick. The texts loaded name their own places, so the
 * first characters of a page show where it was cut. Tables written in the _data functions hold the
 * cases.
 */
#include "fakepagerview.h"
#include "files/filestamp.h"
#include "pagercontroller.h"
#include "store/readingplaces.h"
#include "testing/fakechooser.h"
#include "testing/fakeclipboard.h"
#include "testing/fakeclock.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/openedfiles.h"
#include "testing/tempfiles.h"
#include "testing/testpipe.h"

#include <QTest>

namespace {

// Bundles one opened controller with the fakes it works on, so that a test needs a single object
// and two Pagers share nothing. The constructor picks the work runner: with `held` false a load is
// over when onLoad returns, with true it stays under way until the test calls
// heldWork.finishAll().
struct Pager
{
    // Its loads end at once, or with `held`, only when the test lets them.
    explicit Pager(QLocale locale = QLocale::c(), bool held = false)
        : controller(view, chooser, held ? static_cast<WorkRunner &>(heldWork) : atOnce, clock,
            state, voice, settings, locale)
    {
        // Opening belongs to the setup, so a test that needs the view in some state before onOpen
        // must build its own controller, as opensStopped does.
        controller.onOpen();
    }

    FakePagerView view;
    FakeChooser chooser;
    FakeClock clock;
    FakeStore state;
    FakeSpeaker voice;
    FakeStore settings;
    TempFiles files;
    RunAtOnce atOnce;
    HeldWork heldWork;
    // Declared last on purpose: members are built in this order and destroyed in reverse, so the
    // view, stores and runners that the controller is given exist before it and outlive it. A new
    // fake handed to the controller must go above this line.
    PagerController controller;

    // Goes through the dialog: the fake chooser is told which file to answer with, then Load is
    // pressed. The name is the same on each call, so a second load overwrites the file of the
    // first and differs from it only in its bytes. Tests that need two files side by side write
    // them under names of their own.
    void load(const QByteArray &bytes)
    {
        chooser.choose(files.write(QStringLiteral("text.txt"), bytes));
        controller.onLoad();
    }
    QStringList ticks(int count)
    {
        // Cleared first, so that the result holds just the pages these ticks brought. Whatever a
        // test wants to know of earlier pages it must read before calling this. The clock stands
        // still here, unlike for the T of press, and the timer's state is not looked at.
        view.texts.clear();
        for (int i = 0; i < count; ++i)
            controller.onTick();
        return view.texts;
    }
    // How far the reader came in `path` by the state, as the next run finds it.
    qsizetype placeOf(const QString &path) { return ReadingPlaces(state).placeOf(stampOf(path)); }
    // Writes a place into the state store before the controller looks, as if an earlier run had
    // left it. The stamp is taken from the file as it is at this moment, so the file must be
    // written already, and rewriting it afterwards makes the stored place belong to a file that is
    // no more.
    void remember(const QString &path, qsizetype place)
    {
        ReadingPlaces(state).remember(stampOf(path), place);
    }
    // Runs the events of a table's row: S Start, P Pause, X Stop, T a tick, B and N the page
    // before and the next, R go on from where the reader stopped, I where am I, 6 speed 6, C the
    // window closes, M two minutes on the clock and a tick, F a load of a file that is not
    // there, L another file loaded, A read aloud on or off, E the voice has said what it was
    // given, H a tick when the voice has said nothing for longer than it may, + and - the voice
    // faster and slower.
    void press(const QString &events)
    {
        // The checks inside this loop return from press alone, by the way Qt Test's macros work:
        // after a failed one the rest of the events is dropped, but the calling test goes on to
        // its next line with the failure recorded.
        for (const QChar event : events) {
            switch (event.unicode()) {
            case u'S':
                controller.onStart();
                break;
            case u'P':
                controller.onPause();
                break;
            case u'X':
                controller.onStop();
                break;
            case u'T':
                // The clock moves by the period now in force before the tick, as it would with a
                // real timer, so rules that measure time see it pass: nine T at the first speed
                // make 54 seconds. The interval is read from the view, so a 6 earlier in the
                // string lengthens the steps after it.
                clock.advanceMs(view.interval);
                controller.onTick();
                break;
            case u'B':
                controller.onTurnPage(PagerController::PageTurn::Back);
                break;
            case u'N':
                controller.onTurnPage(PagerController::PageTurn::On);
                break;
            case u'R':
                controller.onResume();
                break;
            case u'I':
                controller.onWhereAmI();
                break;
            case u'6':
                controller.onSpeed(6);
                break;
            case u'C':
                controller.onClose();
                break;
            case u'M':
                // The jump is made in the clock's own field, in nanoseconds, while T above moves
                // it in milliseconds. The tick after it is needed because the controller learns of
                // the time only when an event reaches it.
                clock.now += PagerController::REMEMBER_EVERY_NS;
                controller.onTick();
                break;
            case u'F':
                // No test writes a file of this name, so opening it fails, and the load ends with
                // a message instead of a text.
                chooser.choose(files.path(QStringLiteral("gone.txt")));
                controller.onLoad();
                break;
            case u'L':
                chooser.choose(files.write(QStringLiteral("other.txt"), "another text"));
                controller.onLoad();
                break;
            case u'A':
                controller.onReadAloud();
                break;
            case u'E':
                // An E where the voice is silent is a mistake in the table's row, not a case to
                // test, so it is reported here before the fake is told to finish something it was
                // not given.
                QVERIFY2(voice.speaking, "the voice ends only what it was given");
                voice.finish();
                break;
            case u'H':
                // The voice is left without a sign of life for the whole time allowed to it, and
                // the tick then lets the controller notice. No finish or failure comes from the
                // fake, which is what sets this apart from E.
                clock.now += PagerController::VOICE_SILENT_NS;
                controller.onTick();
                break;
            case u'+':
                controller.onVoiceFaster();
                break;
            case u'-':
                controller.onVoiceSlower();
                break;
            default:
                QFAIL("unknown event");
            }
        }
    }
};

// Pages by their first and last characters (1-based).
using Pages = QList<QPair<int, int>>;

// Words that tell their own places: "W001 W002 ...", 38 to a page of 190 characters.
QByteArray words(int count)
{
    // A word and its space take five characters, so 38 of them fill a page of 190 exactly and word
    // 39 begins page 2, word 77 page 3. The width holds up to 999 words; a longer number would
    // shift the pages. The text ends in a space.
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += 'W' + QByteArray::number(i).rightJustified(3, '0') + ' ';
    return text;
}

// What the voice says of the page of `words` that holds words `from` to `to`.
QString wordsSaid(int from, int to)
{
    // Both ends are included, and the words come in lower case with single spaces and none at the
    // end: wordsSaid(1, 2) gives "w001 w002". That is the form in which pages reach the voice and
    // the screen readers, while the page on screen keeps its capitals.
    QStringList said;
    for (int i = from; i <= to; ++i)
        said.append(QLatin1Char('w') + QString::number(i).rightJustified(3, QLatin1Char('0')));
    return said.join(QLatin1Char(' '));
}

// Characters that tell their own positions: "0000000001000000000200..." in blocks of ten, so
// that a page beginning at character 190k + 1 begins with block 19k + 1. With another `pad` the
// blocks read "---------1", "---------2"...
QByteArray numbered(int length, char pad = '0')
{
    // Blocks are added until the text is long enough, then it is cut, so a length that is no
    // multiple of ten ends inside a block. numbered(2001) is numbered(2000) and one more "0", the
    // start of block 201. On the pages, character 191 begins block 20 and character 381 block 39,
    // the numbers looked for in the tables below.
    QByteArray text;
    for (int i = 1; text.size() < length; ++i)
        text += QByteArray::number(i).rightJustified(10, pad);
    return text.left(length);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a partner named
// _data once for each row the partner adds. A column is fetched by its name and exact type, so a
// change to a column in one of the two must be made in the other as well.
class tst_PagerController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensStopped();
    void pagesOf190Characters();
    void startWithNothingLoaded();
    void pauseAndStop_data();
    void pauseAndStop();
    void speeds_data();
    void speeds();
    void loadKeepsPosition();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void capitals_data();
    void capitals();
    void pagesAreCutInCapitalCharacters_data();
    void pagesAreCutInCapitalCharacters();
    void pagingGoesOnPastTheEnd();
    void openFileIsLoadThroughTheDialog_data();
    void openFileIsLoadThroughTheDialog();
    void drop_data();
    void drop();
    void textFromElsewhere_data();
    void textFromElsewhere();
    void eventsDuringALoad_data();
    void eventsDuringALoad();
    void turnPage_data();
    void turnPage();
    void position_data();
    void position();
    void resume_data();
    void resume();
    void remembered_data();
    void remembered();
    void oldTextRememberedWhenTheNewComesIn();
    void toldToScreenReaders_data();
    void toldToScreenReaders();
    void readAloud_data();
    void readAloud();
    void voiceThatCannotSpeak();
    void spokenWordMarked_data();
    void spokenWordMarked();
    void markMovesWordByWord();
    void voicePace_data();
    void voicePace();
    void cutPages_data();
    void cutPages();
    void cutPagesAreToldAsCut();
    void positionWhenPagesAreCut_data();
    void positionWhenPagesAreCut();
    void wordEndsRemembered_data();
    void wordEndsRemembered();
};

// Builds the controller by hand, because Pager would have opened it before the view could be
// prepared.
void tst_PagerController::opensStopped()
{
    FakePagerView view;
    // The pretend timer starts out running, so the check below can pass only if onOpen stops it,
    // not because it was off anyway.
    view.timerOn = true;
    FakeChooser chooser;
    RunAtOnce work;
    FakeClock clock;
    FakeStore state;
    FakeSpeaker voice;
    FakeStore settings;
    PagerController controller(view, chooser, work, clock, state, voice, settings, QLocale::c());
    controller.onOpen();
    QVERIFY(!view.timerOn);
    QCOMPARE(controller.position(), 1);
    QVERIFY(view.texts.isEmpty());
}

// 400 characters make pages of 190, 190 and 20, and two more ticks show empty pages.
void tst_PagerController::pagesOf190Characters()
{
    Pager p;
    const QByteArray text = numbered(400);
    p.load(text);
    p.controller.onStart();
    QVERIFY(p.view.timerOn);
    const QStringList pages = p.ticks(5);
    QCOMPARE(pages,
        (QStringList { QString::fromLatin1(text.mid(0, 190)),
            QString::fromLatin1(text.mid(190, 190)), QString::fromLatin1(text.mid(380, 20)),
            QString(), QString() }));
    QVERIFY2(p.view.timerOn, "the paging never stops by itself");
    // The position moves a whole page at each tick, also over the short page and the empty ones:
    // after five ticks it is 951, though the text ends at 400.
    QCOMPARE(p.controller.position(), 1 + 5 * 190);
}

// Start needs no text: it shows the hourglass and runs the timer all the same, and the first tick
// brings an empty page. That page counts as a page shown, so it takes the hourglass away like one
// with text.
void tst_PagerController::startWithNothingLoaded()
{
    Pager p;
    p.controller.onStart();
    QVERIFY(p.view.busy);
    QVERIFY(p.view.timerOn);
    QCOMPARE(p.ticks(1), QStringList { QString() });
    QVERIFY(!p.view.busy);
}

void tst_PagerController::pauseAndStop_data()
{
    QTest::addColumn<QString>("presses"); // S = Start, P = Pause, X = Stop, T = tick
    QTest::addColumn<QString>("nextPage"); // the page the next tick shows: its first characters
    QTest::addColumn<bool>("shownNow"); // the box still shows a page
    QTest::addColumn<bool>("busy");

    // Two ticks show characters 1 to 380, so the next page begins at 381 with block 39. Pause left
    // the place alone, and the second Start brings the hourglass back over the page still in the
    // box.
    QTest::newRow("Pause keeps the page; Start resumes with the next")
        << "STTPS"
        << "0000000039" << true << true;
    // The same two pages, but Stop puts the position back to 1, so the next page begins with block
    // 1 again. The box is empty because Stop shows an empty text.
    QTest::newRow("Stop empties the box; Start begins again") << "STTXS"
                                                              << "0000000001" << false << true;
    QTest::newRow("Pause before the first page puts the hourglass away")
        << "SP"
        << "0000000001" << false << false;
    QTest::newRow("Stop before the first page puts the hourglass away")
        << "SX"
        << "0000000001" << false << false;
    QTest::newRow("a tick puts the hourglass away") << "ST"
                                                    << "0000000020" << true << false;
}

// Plays the presses straight on the controller, with checks after Pause and Stop that the timer is
// off at once, whatever comes later in the row.
void tst_PagerController::pauseAndStop()
{
    QFETCH(QString, presses);
    QFETCH(QString, nextPage);
    QFETCH(bool, shownNow);
    QFETCH(bool, busy);

    Pager p;
    p.load(numbered(2000));
    for (const QChar c : presses) {
        switch (c.unicode()) {
        case u'S':
            p.controller.onStart();
            break;
        case u'P':
            p.controller.onPause();
            QVERIFY(!p.view.timerOn);
            break;
        case u'X':
            p.controller.onStop();
            QVERIFY(!p.view.timerOn);
            QVERIFY(p.controller.pageText().isEmpty());
            break;
        case u'T':
            p.controller.onTick();
            break;
        }
    }
    // The box and the hourglass are compared before the last line, since ticks() empties the list
    // that view.text() reads, and the tick itself would put the hourglass away.
    QCOMPARE(!p.view.text().isEmpty(), shownNow);
    QCOMPARE(p.view.busy, busy);
    QVERIFY(p.ticks(1).first().startsWith(nextPage));
}

// A speed's period is 5000 ms and 1000 ms more for each step: speed 1 gives 6000, speed 6 gives
// 11000. Speeds 0 and 7 lie just outside the range and must leave the period as it was.
void tst_PagerController::speeds_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("period");

    QTest::newRow("Speed (1)") << 1 << 6000;
    QTest::newRow("Speed (2)") << 2 << 7000;
    QTest::newRow("Speed (3)") << 3 << 8000;
    QTest::newRow("Speed (4)") << 4 << 9000;
    QTest::newRow("Speed (5)") << 5 << 10000;
    QTest::newRow("Speed (6)") << 6 << 11000;
    QTest::newRow("no speed 0") << 0 << 7777;
    QTest::newRow("no speed 7") << 7 << 7777;
}

void tst_PagerController::speeds()
{
    QFETCH(int, speed);
    QFETCH(int, period);

    // Runs each row twice, with the paging off and on, because a speed must change the period and
    // leave the timer's state alone in both.
    for (const bool running : { false, true }) {
        Pager p;
        // A period that no speed gives, so an untouched interval can be told from one that was
        // set: after speeds 0 and 7 it must still be there.
        p.view.interval = 7777;
        if (running)
            p.controller.onStart();
        p.controller.onSpeed(speed);
        QCOMPARE(p.view.interval, period);
        QVERIFY2(p.view.timerOn == running, "a speed never starts or stops the paging");
    }
}

// A new text is taken up at the position reached in the old one, with the timer still running and
// the pages turning on from there.
void tst_PagerController::loadKeepsPosition()
{
    Pager p;
    p.load(numbered(3000));
    p.controller.onStart();
    p.ticks(4);
    // Four ticks leave the position at 761. The second text has 760 of one letter and then a page
    // of another, so the next page is all C only if it starts at exactly that character; one
    // earlier would bring in a B.
    const QByteArray second = QByteArray(760, 'b') + QByteArray(190, 'c');
    p.load(second);
    QCOMPARE(p.controller.position(), 1 + 4 * 190);
    QVERIFY(p.view.timerOn);
    QCOMPARE(p.ticks(1), QStringList { QString(190, QLatin1Char('C')) });
}

void tst_PagerController::failedLoadChangesNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancel, silently") << true;
    QTest::newRow("a missing file, told") << false;
}

// A load that brings no text must leave the text, page, position and timer as they were. The two
// rows differ only in the message: cancelling the dialog is the reader's own choice and is not
// told, a file that cannot be opened is told once.
void tst_PagerController::failedLoadChangesNothing()
{
    QFETCH(bool, cancel);

    Pager p;
    p.load("first text");
    p.controller.onStart();
    p.ticks(1);
    // A copy of the list, taken after the first page, so the comparison below also shows that the
    // failed load did not draw that page a second time.
    const QStringList shown = p.view.texts;

    if (cancel)
        p.chooser.cancelNext();
    else
        p.chooser.choose(p.files.path(QStringLiteral("gone.txt")));
    p.controller.onLoad();

    QCOMPARE(p.controller.upperText().string(), QStringLiteral("FIRST TEXT"));
    QCOMPARE(p.controller.pageText(), QStringLiteral("FIRST TEXT"));
    QCOMPARE(p.controller.position(), 191);
    QCOMPARE(p.view.texts, shown);
    QVERIFY(p.view.timerOn);
    QCOMPARE(p.view.failures.size(), cancel ? 0 : 1);
    if (!cancel)
        QCOMPARE(p.view.failures.first(),
            QStringLiteral("Cannot open \u201cgone.txt\u201d: No such file or directory."));
}

void tst_PagerController::capitals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("page");

    QTest::newRow("mixed case") << "en_GB" << QByteArray("Large print, please")
                                << "LARGE PRINT, PLEASE";
    // The literal is split after the escape because a hex escape in C++ takes in as many hex
    // digits as follow, and the "e" is one. Joined up, the byte 9F and the letter would be read as
    // a single number too large for a character.
    QTest::newRow("sharp s becomes SS") << "de_DE"
                                        << QByteArray("Stra\xC3\x9F"
                                                      "e")
                                        << "STRASSE";
    QTest::newRow("Turkish dotted i") << "tr_TR" << QByteArray("istanbul") << "\u0130STANBUL";
    QTest::newRow("English dotless I") << "en_US" << QByteArray("istanbul") << "ISTANBUL";
    QTest::newRow("Greek") << "el_GR" << QByteArray("\xCE\xB1\xCE\xB2\xCE\xB3")
                           << "\u0391\u0392\u0393";
    // Digits, signs and Chinese characters have no capitals and must pass through unchanged
    // instead of being dropped or replaced.
    QTest::newRow("no capitals stay as they are")
        << "en_US" << QByteArray("12 + \xE4\xB8\xAD!") << "12 + \u4E2D!";
}

void tst_PagerController::capitals()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, text);
    QFETCH(QString, page);

    // The braces are needed: with round brackets the line would declare a function named p that
    // takes a QLocale, and no Pager would be made.
    Pager p { QLocale(locale) };
    p.load(text);
    QCOMPARE(p.ticks(1), QStringList { page });
}

// The texts have 189 plain letters, so the character of interest falls on place 190, the last of
// the first page.
void tst_PagerController::pagesAreCutInCapitalCharacters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    const QByteArray a189(189, 'a');
    const QString A189(189, QLatin1Char('A'));
    // The sharp s becomes two letters, S at 190 and S at 191, so the page's end falls between
    // them. Cutting the text before making its capitals would give a first page of 191 characters.
    QTest::newRow("sharp s grows into two characters") << a189
            + "\xC3\x9F"
              "b" << A189 + QStringLiteral("S") << QStringLiteral("SB");
    // The letter and its combining accent are two code units but one character to the reader, so
    // the first page is 191 units long and the second begins with X. Counting units would leave
    // the accent alone at the top of page 2.
    QTest::newRow("an accent stays with its letter")
        << a189 + "e\xCC\x81x" << A189 + QStringLiteral("E\u0301") << QStringLiteral("X");
    // The flag is made of two regional indicators, each two units long in UTF-16, and still counts
    // as one character. The first page therefore holds 189 letters and the whole flag, 193 units.
    QTest::newRow("a flag is one character") << a189
            + "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
              "z" << A189 + QStringLiteral("\U0001F1E9\U0001F1EA")
                                             << QStringLiteral("Z");
}

void tst_PagerController::pagesAreCutInCapitalCharacters()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, first);
    QFETCH(QString, second);

    Pager p { QLocale(QLocale::German) };
    p.load(text);
    QCOMPARE(p.ticks(2), (QStringList { first, second }));
}

// The text fits on the first page; each of the other 399 ticks shows an empty page and still moves
// the position.
void tst_PagerController::pagingGoesOnPastTheEnd()
{
    // Far past where a 16-bit position would overflow: empty pages, and no end.
    Pager p;
    p.load("short");
    p.controller.onStart();
    const QStringList pages = p.ticks(400);
    QCOMPARE(pages.first(), QStringLiteral("SHORT"));
    QCOMPARE(pages.count(QString()), 399);
    // 76,001, while 16 bits end at 65,535.
    QCOMPARE(p.controller.position(), 1 + 400 * 190);
    QVERIFY(p.view.timerOn);
}

void tst_PagerController::openFileIsLoadThroughTheDialog_data()
{
    // The rows are shared with other tests through openedfiles. The bytes given here suit this
    // test's setup: after four pages the next one begins at character 761, where the run of "c"
    // begins.
    openedfiles::addRows(QStringLiteral("second.txt"), QByteArray(760, 'b') + QByteArray(190, 'c'));
}

void tst_PagerController::openFileIsLoadThroughTheDialog()
{
    // A file named on the command line ends in the very state the same file chosen in the dialog
    // does, with pages turning: the same text, position, page, timer and message.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const TempFiles files;
    const QString path = openedfiles::pathOf(files, name, bytes);
    // Two pagers are brought to the same state by the same steps, each with its own fakes and
    // files. After that they differ only in the way the path reaches them, so a difference in the
    // results can come from nothing else.
    Pager chosen, given;
    for (Pager *p : { &chosen, &given }) {
        p->load(numbered(3000));
        p->controller.onStart();
        p->ticks(4);
    }
    openedfiles::openBothWays(chosen, given, path);
    // A check that fails inside openBothWays returns from that function alone. Without this the
    // comparisons below would go on with two pagers in unknown states and bury the first failure
    // under others.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(given.controller.upperText().string(), chosen.controller.upperText().string());
    QCOMPARE(given.controller.position(), 1 + 4 * 190);
    QCOMPARE(given.controller.pageText(), chosen.controller.pageText());
    QCOMPARE(given.view.texts, chosen.view.texts);
    QVERIFY(given.view.timerOn);
    QCOMPARE(given.view.failures, chosen.view.failures);
    // Rows whose name begins with a bracket are those where the load must fail; in the others
    // there must be no message. Without this line two pagers that both stayed silent about a
    // failure would pass as equal.
    QCOMPARE(given.view.failures.isEmpty(), !name.startsWith(QLatin1Char('(')));
    // Comes last because ticks() empties the lists of shown texts that were compared above. It
    // checks that the two also agree on what follows.
    QCOMPARE(given.ticks(1), chosen.ticks(1));
}

void tst_PagerController::drop_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("a file on this computer: opened") << true;
    QTest::newRow("a web address: told, nothing changes") << false;
}

void tst_PagerController::drop()
{
    QFETCH(bool, local);

    Pager p;
    p.load("first text");
    p.controller.onStart();
    p.ticks(1);
    const QString file = p.files.write(QStringLiteral("dropped.txt"), "dropped text");
    // The drop holds two addresses, and the web address comes first in both rows. With a local
    // file behind it, the file must be found and opened without a message. With none, the whole
    // drop is told in a single message, not one for each address.
    p.controller.onDrop({ QUrl(QStringLiteral("https://example.org/a.txt")),
        local ? QUrl::fromLocalFile(file) : QUrl(QStringLiteral("mailto:reader@example.org")) });

    QCOMPARE(
        p.controller.upperText().string(), local ? QStringLiteral("DROPPED TEXT") : "FIRST TEXT");
    QCOMPARE(p.view.failures.size(), local ? 0 : 1);
    // The same in both rows: the position is kept after a load that worked and after a drop that
    // brought nothing.
    QCOMPARE(p.controller.position(), 191);
    QVERIFY(p.view.timerOn);
}

void tst_PagerController::eventsDuringALoad_data()
{
    QTest::addColumn<QString>("events"); // what the reader does while the load is under way
    QTest::addColumn<QString>("during"); // the page on screen meanwhile
    QTest::addColumn<QString>("next"); // the page the next tick brings once the load is over
    QTest::addColumn<bool>("turning");
    QTest::addColumn<bool>("hourglass"); // shown once the load is over, before that tick
    QTest::addColumn<int>("interval");

    // The old text is "o" 600 times, the new one "n" 600 times and the third "t": page 1 of the
    // old text is up, and paging. T a tick, S Start, P Pause, X Stop, 4 speed 4, B and N the
    // page before and the next, E Esc, O the third file given, D it dropped, C Load cancelled,
    // I where am I, R go on from where the reader stopped, A read aloud, V the voice faster.
    const auto page = [](char c, int size) {
        // The letter tells which text a page was cut from. With 600 characters the first three
        // pages are full and the fourth holds 30; the rows do not get past the third, so 190 is
        // the right size throughout.
        return QString(size, QLatin1Char(c));
    };
    // The tick shows page 2 of the old text, characters 191 to 380, while the load is still out.
    // The new text comes in at position 381 without touching the box, and is seen only with the
    // next tick.
    QTest::newRow("pages go on with the old text, then the new at the same place")
        << "T" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("Stop: the new text from its first page")
        << "TX" << QString() << page('N', 190) << false << false << 6000;
    QTest::newRow("Pause and the next page: of the old text")
        << "PN" << page('O', 190) << page('N', 190) << false << false << 6000;
    QTest::newRow("the page before: of the old text")
        << "B" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("a speed chosen meanwhile")
        << "4" << page('O', 190) << page('N', 190) << true << false << 9000;
    // Pause and Start leave the hourglass waiting for a page. The end of the load must not take it
    // away, since the page that Start promised has not come yet; only the tick after it does.
    QTest::newRow("Start's hourglass stays until its page comes, load or not")
        << "PS" << page('O', 190) << page('N', 190) << true << true << 6000;
    // The one row whose next page still comes from the old text.
    QTest::newRow("Esc: the old text stays")
        << "E" << page('O', 190) << page('O', 190) << true << false << 6000;
    QTest::newRow("a given file replaces the load")
        << "O" << page('O', 190) << page('T', 190) << true << false << 6000;
    QTest::newRow("a dropped file replaces the load")
        << "D" << page('O', 190) << page('T', 190) << true << false << 6000;
    QTest::newRow("Load cancelled in the dialog: the load goes on")
        << "C" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("where am I: on the old text, and nothing changes")
        << "I" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("go on from where I stopped: on the old text, still turning")
        << "TR" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("go on after Stop: the old text's page up again")
        << "TXR" << page('O', 190) << page('N', 190) << false << false << 6000;
    QTest::newRow("read aloud: the old text's page, and the new text's next")
        << "A" << page('O', 190) << page('N', 190) << true << false << 6000;
    QTest::newRow("the voice's pace: nothing else changes")
        << "V" << page('O', 190) << page('N', 190) << true << false << 6000;
}

void tst_PagerController::eventsDuringALoad()
{
    QFETCH(QString, events);
    QFETCH(QString, during);
    QFETCH(QString, next);
    QFETCH(bool, turning);
    QFETCH(bool, hourglass);
    QFETCH(int, interval);

    // The work is held, so a load stays under way between onLoad and finishAll, and the events in
    // between meet a controller with an old text and a new one on its way.
    Pager p(QLocale::c(), true);
    p.controller.onOpenFile(p.files.write(QStringLiteral("old.txt"), QByteArray(600, 'o')));
    // The old text's own load must be let through first, or there would be no page to show and the
    // second load would replace this one.
    p.heldWork.finishAll();
    p.controller.onStart();
    p.controller.onTick();
    const QString third = p.files.write(QStringLiteral("third.txt"), QByteArray(600, 't'));
    p.chooser.choose(p.files.write(QStringLiteral("new.txt"), QByteArray(600, 'n')));
    p.controller.onLoad();
    QVERIFY(p.view.loading);
    for (const QChar event : events) {
        switch (event.unicode()) {
        case u'T':
            p.controller.onTick();
            break;
        case u'S':
            p.controller.onStart();
            break;
        case u'P':
            p.controller.onPause();
            break;
        case u'X':
            p.controller.onStop();
            break;
        case u'4':
            p.controller.onSpeed(4);
            break;
        case u'B':
            p.controller.onTurnPage(PagerController::PageTurn::Back);
            break;
        case u'N':
            p.controller.onTurnPage(PagerController::PageTurn::On);
            break;
        case u'E':
            p.controller.onCancelLoad();
            QVERIFY(!p.view.loading);
            break;
        case u'O':
            p.controller.onOpenFile(third);
            break;
        case u'D':
            p.controller.onDrop({ QUrl::fromLocalFile(third) });
            break;
        case u'C':
            p.chooser.cancelNext();
            p.controller.onLoad();
            break;
        case u'I':
            p.controller.onWhereAmI();
            // 600 characters at 190 to a page are four pages, the last with 30. The sentence
            // speaks of the old text, as the new one is not in yet.
            QCOMPARE(p.view.told, QStringList { "Page 1 of 4, 6 seconds a page" });
            break;
        case u'R':
            p.controller.onResume();
            break;
        case u'A':
            // The page up is one word that goes on past it: nothing is said of it yet.
            p.controller.onReadAloud();
            // Reading aloud is on, but the voice was given nothing to say, so no words hold the
            // next page back and the tick at the end brings it as in the other rows.
            QVERIFY(p.controller.isReadingAloud());
            break;
        case u'V':
            p.controller.onVoiceFaster();
            break;
        default:
            QFAIL("unknown event");
        }
    }
    QCOMPARE(p.view.text(), during);
    // The load is still under way in all rows but the one with Esc. Giving another file replaces
    // the load and cancelling the dialog leaves it alone, so both keep the controller loading.
    QVERIFY(p.controller.isLoading() != events.contains(QLatin1Char('E')));
    // In the rows where the load was cancelled or replaced, work may still be let go here for a
    // file nobody wants any more. Its text must not come in: the next page shows which one did.
    p.heldWork.finishAll();
    QVERIFY(!p.view.loading);
    QCOMPARE(p.view.timerOn, turning);
    QCOMPARE(p.view.busy, hourglass);
    QCOMPARE(p.view.interval, interval);
    QCOMPARE(p.view.failures, QStringList());
    // Sent by hand, also in the rows where the timer is off after Stop or Pause. The controller
    // shows the next page for it regardless, which lets one column describe the place reached in
    // all rows.
    p.controller.onTick();
    QCOMPARE(p.view.text(), next);
}

// In the last column one period counts for Start and one more for a page turned by key while the
// timer runs, so that the reader gets the new page for its full time. A turn while the timer is
// off shows the page and starts nothing.
void tst_PagerController::turnPage_data()
{
    QTest::addColumn<QByteArray>("text");
    // L = Load a second text (its blocks padded with '-'), S = Start, P = Pause, X = Stop,
    // T = tick, B = a page back, N = the next page
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("page"); // the first characters of the page shown; "" for none
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<int>("starts"); // full periods started, by Start and by turns

    const QByteArray long2000 = numbered(2000), short400 = numbered(400);
    QTest::newRow("next, before anything: the first page, nothing starts")
        << long2000 << "N"
        << "0000000001" << false << 0;
    QTest::newRow("next, while turning: a full period afresh") << long2000 << "STN"
                                                               << "0000000020" << true << 2;
    // Three ticks have shown pages 1 to 3. Back goes to the page before the one on screen, so page
    // 2 with block 20 comes up, and not page 3 again.
    QTest::newRow("back, while turning: a full period afresh") << long2000 << "STTTB"
                                                               << "0000000020" << true << 2;
    QTest::newRow("back at the first page: the first page again") << long2000 << "STB"
                                                                  << "0000000001" << true << 2;
    QTest::newRow("next before the first tick: the first page") << long2000 << "SN"
                                                                << "0000000001" << true << 2;
    QTest::newRow("next while paused: shown, nothing starts") << long2000 << "STTPN"
                                                              << "0000000039" << false << 1;
    QTest::newRow("back while paused: shown, nothing starts") << long2000 << "STTPB"
                                                              << "0000000001" << false << 1;
    QTest::newRow("back after Stop: the first page, nothing starts") << long2000 << "STTXB"
                                                                     << "0000000001" << false << 1;
    QTest::newRow("next after Stop: the first page") << long2000 << "STTXN"
                                                     << "0000000001" << false << 1;
    // The three pages of 400 characters are used up, and a turn goes on past the end just as a
    // tick does: an empty page, and the timer running on.
    QTest::newRow("next past the end: an empty page") << short400 << "STTTN"
                                                      << "" << true << 2;
    QTest::newRow("back from the last page: the one before") << short400 << "STTTB"
                                                             << "0000000020" << true << 2;
    // Seven ticks are four pages past the last text. Going back through empty pages one by one
    // would look like a dead key, so one press leads straight to the page that begins at 381 with
    // block 39.
    QTest::newRow("back from far past the end: the last page") << short400 << "STTTTTTTB"
                                                               << "0000000039" << true << 2;
    // The dashes show that the page comes from the second text and the number that the place was
    // kept: two pages were shown, so the next begins at 381.
    QTest::newRow("next after a load: the new text, where the old one was")
        << long2000 << "STTLN"
        << "--------39" << true << 2;
    QTest::newRow("back after a load: the new text's page before") << long2000 << "STTTLB"
                                                                   << "--------20" << true << 2;
    QTest::newRow("back over an empty text") << QByteArray() << "B"
                                             << "" << false << 0;
    // Back at the first page shows it again and sets the position behind it, to 191. The tick then
    // brings page 2 and does not repeat page 1.
    QTest::newRow("ticks go on from the page turned to") << long2000 << "STBT"
                                                         << "0000000020" << true << 2;
}

void tst_PagerController::turnPage()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, presses);
    QFETCH(QString, page);
    QFETCH(bool, timerOn);
    QFETCH(int, starts);

    Pager p;
    p.load(text);
    for (const QChar c : presses) {
        switch (c.unicode()) {
        case u'L':
            p.load(numbered(2000, '-'));
            break;
        case u'S':
            p.controller.onStart();
            break;
        case u'P':
            p.controller.onPause();
            break;
        case u'X':
            p.controller.onStop();
            break;
        case u'T':
            p.controller.onTick();
            break;
        case u'B':
            p.controller.onTurnPage(PagerController::PageTurn::Back);
            break;
        case u'N':
            p.controller.onTurnPage(PagerController::PageTurn::On);
            break;
        }
    }
    QCOMPARE(p.view.text().left(10), page);
    QCOMPARE(p.controller.pageText(), p.view.text());
    QCOMPARE(p.view.timerOn, timerOn);
    QCOMPARE(p.view.starts, starts);
    QVERIFY2(!p.view.busy, "a page on screen puts the hourglass away");
    // The page shown is the one before the next: whatever comes next follows it.
    const qsizetype shownAt = p.controller.position() - PagerController::PAGE_LENGTH;
    QCOMPARE(p.controller.upperText().slice(shownAt - 1, PagerController::PAGE_LENGTH).toString(),
        p.view.text());
}

void tst_PagerController::position_data()
{
    QTest::addColumn<qsizetype>("length"); // of the text loaded; -1 for none
    QTest::addColumn<QString>("events"); // as Pager::press
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("told");

    constexpr qsizetype page = PagerController::PAGE_LENGTH;
    // A length of -1 loads nothing, while 0 loads an empty file. The two are told in different
    // words.
    QTest::newRow("nothing loaded") << qsizetype(-1) << ""
                                    << "en_US"
                                    << "No text is loaded.";
    QTest::newRow("an empty text") << qsizetype(0) << ""
                                   << "en_US"
                                   << "The text is empty.";
    QTest::newRow("a failed load keeps the text") << 340 * page << "F"
                                                  << "en_US"
                                                  << "Page 1 of 340, 6 seconds a page";
    QTest::newRow("at the start: the first page comes next") << 340 * page << ""
                                                             << "en_US"
                                                             << "Page 1 of 340, 6 seconds a page";
    QTest::newRow("mid-text: the page on screen") << 340 * page << "NNNNNNNNNNNN"
                                                  << "en_US"
                                                  << "Page 12 of 340, 6 seconds a page";
    // The text is five characters short of 340 pages, and the last page, though not full, still
    // counts: the number of pages is rounded up. Speed 6 changes the pace told at once, to 11
    // seconds.
    QTest::newRow("turning, at another speed") << 340 * page - 5 << "STTT6"
                                               << "en_US"
                                               << "Page 3 of 340, 11 seconds a page";
    QTest::newRow("paused") << 340 * page << "STTP"
                            << "en_US"
                            << "Page 2 of 340, 6 seconds a page";
    QTest::newRow("after Stop: the first page comes next") << 340 * page << "STTX"
                                                           << "en_US"
                                                           << "Page 1 of 340, 6 seconds a page";
    // 571 characters are three full pages and a fourth with a single character. Four turns bring
    // that page up; one more, in the next row, leads past the end, and the sentence then says
    // "After page 4".
    QTest::newRow("at the end: the last page") << 3 * page + 1 << "NNNN"
                                               << "en_US"
                                               << "Page 4 of 4, 6 seconds a page";
    QTest::newRow("past the end") << 3 * page + 1 << "NNNNN"
                                  << "en_US"
                                  << "After page 4 of 4, 6 seconds a page";
    QTest::newRow("a short text, one page") << qsizetype(5) << "N"
                                            << "en_US"
                                            << "Page 1 of 1, 6 seconds a page";
    // The German locale puts a point between thousands, so 1234 pages read as 1.234. The words of
    // the sentence stay the same.
    QTest::newRow("the user's numbers") << 1234 * page << "B"
                                        << "de_DE"
                                        << "Page 1 of 1.234, 6 seconds a page";
}

void tst_PagerController::position()
{
    QFETCH(qsizetype, length);
    QFETCH(QString, events);
    QFETCH(QString, locale);
    QFETCH(QString, told);

    Pager p { QLocale(locale) };
    if (length >= 0)
        p.load(QByteArray(length, 'a'));
    p.press(events);
    const qsizetype position = p.controller.position();
    const QStringList shown = p.view.texts;
    const int starts = p.view.starts;
    // Emptied so that the list compared below holds the one sentence asked for now and nothing
    // told by the events of the row.
    p.view.told.clear();
    p.controller.onWhereAmI();
    QCOMPARE(p.view.told, QStringList { told });
    // Telling changes nothing.
    QCOMPARE(p.controller.position(), position);
    QCOMPARE(p.view.texts, shown);
    QCOMPARE(p.view.starts, starts);
}

// The place to go on from is the page last shown in this run, and only when there is none, the one
// remembered from the run before. A place that no longer fits the text leads to the first page.
void tst_PagerController::resume_data()
{
    QTest::addColumn<qsizetype>("stored"); // remembered from the last run, 0 for none
    QTest::addColumn<bool>("changed"); // the file changed since that run
    QTest::addColumn<QString>("events"); // before the key, as Pager::press
    QTest::addColumn<QString>("page"); // the first characters of the page then up
    QTest::addColumn<bool>("turning");
    QTest::addColumn<int>("starts"); // full periods started, by Start and by the key

    // The text is numbered(2000): the page beginning at character 190k + 1 begins with block
    // 19k + 1, and there are 11 pages.
    QTest::newRow("nothing remembered: the first page") << qsizetype(0) << false << ""
                                                        << "0000000001" << false << 0;
    QTest::newRow("after a load: the page the last run stopped at, nothing starts")
        << qsizetype(381) << false << ""
        << "0000000039" << false << 0;
    // Start counts one period and the key another, because the timer runs and the page put up must
    // stay for its full time. In the row above the timer is off, and the key leaves it off.
    QTest::newRow("turning: that page at once, the next a whole period later")
        << qsizetype(381) << false << "S"
        << "0000000039" << true << 2;
    QTest::newRow("after Stop: the page that was up") << qsizetype(0) << false << "STTTX"
                                                      << "0000000039" << false << 1;
    // 1711 is the start of page 10, as a run before left it. This run has shown page 2 since, and
    // that is the page the key brings, so the stored place must not win over what was read just
    // now.
    QTest::newRow("after Stop, the last run's place is this run's page")
        << qsizetype(1711) << false << "STTX"
        << "0000000020" << false << 1;
    QTest::newRow("after Pause: the page up, again") << qsizetype(0) << false << "STTP"
                                                     << "0000000020" << false << 1;
    QTest::newRow("after pages turned back") << qsizetype(0) << false << "NNNNB"
                                             << "0000000039" << false << 0;
    // Character 201 is the first of block 21. The page begins right there and is not moved to 191,
    // the nearest start in steps of 190, since a place may come from pages cut at other sizes.
    QTest::newRow("a place inside a page: a page from that very character")
        << qsizetype(201) << false << ""
        << "0000000021" << false << 0;
    // 2000 characters make eleven pages, ten full ones and one of 100. The twelfth turn shows an
    // empty page, and a reader who got that far has finished, so going on begins at the front.
    QTest::newRow("paged past the end: the first page") << qsizetype(0) << false << "NNNNNNNNNNNN"
                                                        << "0000000001" << false << 0;
    QTest::newRow("on a changed file: the first page") << qsizetype(381) << true << ""
                                                       << "0000000001" << false << 0;
    // The file is the one remembered, yet the place lies behind its 2000 characters. It must be
    // checked against the text's length before use, or the key would put up an empty page.
    QTest::newRow("past the end of a shorter text: the first page")
        << qsizetype(5000) << false << ""
        << "0000000001" << false << 0;
}

void tst_PagerController::resume()
{
    QFETCH(qsizetype, stored);
    QFETCH(bool, changed);
    QFETCH(QString, events);
    QFETCH(QString, page);
    QFETCH(bool, turning);
    QFETCH(int, starts);

    Pager p;
    const QString path = p.files.write(QStringLiteral("text.txt"), numbered(2000));
    if (stored)
        p.remember(path, stored);
    // The order matters: the place is stored with the stamp of the first file, and only then is
    // the file written anew, one character longer. The controller meets a file of the same path
    // for which nothing is remembered.
    if (changed)
        p.files.write(QStringLiteral("text.txt"), numbered(2001));
    p.chooser.choose(path);
    p.controller.onLoad();
    p.press(events);

    p.controller.onResume();
    QVERIFY(p.view.text().startsWith(page));
    QCOMPARE(p.controller.pageText(), p.view.text());
    QCOMPARE(p.view.timerOn, turning);
    QCOMPARE(p.view.starts, starts);
    QVERIFY2(!p.view.busy, "a page on screen puts the hourglass away");
    QVERIFY2(p.view.told.isEmpty(), "going on tells nothing");
    // The page shown is the one before the next: the pages go on from there.
    const qsizetype shownAt = p.controller.position() - PagerController::PAGE_LENGTH;
    QCOMPARE(p.controller.upperText().slice(shownAt - 1, PagerController::PAGE_LENGTH).toString(),
        p.view.text());
}

// Counts the writes as well as the place, because the state is not written at each page: it is
// written when the window closes, when another text takes over, or after two minutes of reading.
void tst_PagerController::remembered_data()
{
    QTest::addColumn<qsizetype>("stored"); // remembered from the last run, 0 for none
    QTest::addColumn<QString>("events"); // after the file is loaded, as Pager::press
    QTest::addColumn<qsizetype>("place"); // remembered for the next run
    QTest::addColumn<int>("writes"); // of the state, this run

    QTest::newRow("nothing shown, closed: nothing written")
        << qsizetype(0) << "SC" << qsizetype(0) << 0;
    // Start alone shows no page, so there is no new place to keep. The stored one must outlive a
    // run in which nothing was read.
    QTest::newRow("nothing shown, closed: the last run's place stays")
        << qsizetype(381) << "SC" << qsizetype(381) << 0;
    QTest::newRow("pages shown, closed: the page up")
        << qsizetype(0) << "STTTC" << qsizetype(381) << 1;
    QTest::newRow("Stop does not forget it") << qsizetype(0) << "STTTXC" << qsizetype(381) << 1;
    QTest::newRow("a page turned back") << qsizetype(0) << "STTTBC" << qsizetype(191) << 1;
    // Going on shows the page at 381, the next turn the one at 571, and that is what is kept. The
    // place that was stored is replaced, not kept beside it.
    QTest::newRow("gone on from the last run's place")
        << qsizetype(381) << "RNC" << qsizetype(571) << 1;
    QTest::newRow("another file's text in place: the page up before it")
        << qsizetype(0) << "STTTL" << qsizetype(381) << 1;
    QTest::newRow("a load that fails keeps the text: nothing written")
        << qsizetype(0) << "STTTF" << qsizetype(0) << 0;
    // Two pages are shown, then two minutes pass and the tick brings the third, at 381. It is
    // written at that tick, so a run that ends without closing its window loses little.
    QTest::newRow("shown for two minutes: written without a close")
        << qsizetype(0) << "STTM" << qsizetype(381) << 1;
    // Nine ticks of 6 seconds are 54 seconds, less than the two minutes, and the window is not
    // closed.
    QTest::newRow("shown for less: not yet") << qsizetype(0) << "STTTTTTTTT" << qsizetype(0) << 0;
    // The first page is where a file without a place begins anyway, so the entry is taken out
    // instead of holding a 1. Taking it out is a write too, hence the 1 in the last column.
    QTest::newRow("back at the first page: forgotten")
        << qsizetype(381) << "STC" << qsizetype(0) << 1;
    QTest::newRow("paged past the end: forgotten")
        << qsizetype(381) << "STTTTTTTTTTTTC" << qsizetype(0) << 1;
}

void tst_PagerController::remembered()
{
    QFETCH(qsizetype, stored);
    QFETCH(QString, events);
    QFETCH(qsizetype, place);
    QFETCH(int, writes);

    Pager p;
    const QString path = p.files.write(QStringLiteral("text.txt"), numbered(2000));
    if (stored)
        p.remember(path, stored);
    // remember() above writes to the same store, so the count is taken after it and only what the
    // controller writes is compared.
    const int before = p.state.replacements;
    p.chooser.choose(path);
    p.controller.onLoad();
    p.press(events);
    QCOMPARE(p.placeOf(path), place);
    QCOMPARE(p.state.replacements - before, writes);
}

void tst_PagerController::oldTextRememberedWhenTheNewComesIn()
{
    // The old text is paged while the new one loads: its place is the page up when the new text
    // takes its place, not when Load was pressed.
    Pager p(QLocale::c(), true);
    const QString old = p.files.write(QStringLiteral("old.txt"), numbered(2000));
    p.controller.onOpenFile(old);
    p.heldWork.finishAll();
    p.controller.onStart();
    p.ticks(2);
    p.controller.onOpenFile(p.files.write(QStringLiteral("new.txt"), numbered(2000, '-')));
    p.ticks(1);
    // Nothing is written while the load is out. The old text still has page 3 on screen, which a
    // write at the moment of Load would have missed: the place was 191 then and is 381 now.
    QCOMPARE(p.placeOf(old), 0);
    p.heldWork.finishAll();
    QCOMPARE(p.placeOf(old), 381);
}

void tst_PagerController::toldToScreenReaders_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("told");

    // 76 words of five characters are 380, two pages without a rest, so the third tick already
    // falls behind the end.
    const QByteArray two = words(76); // two whole pages
    const QString page1 = wordsSaid(1, 38), page2 = wordsSaid(39, 76);
    QTest::newRow("Start, with the pace")
        << two << "S" << QStringList { "Reading, 6 seconds a page" };
    QTest::newRow("each page by the timer, once, in lower case")
        << two << "STT" << QStringList { "Reading, 6 seconds a page", page1, page2 };
    // The third tick finds no text and tells the end; the fourth shows another empty page and says
    // nothing, so a reader who lets the pager run on is not told again every few seconds.
    QTest::newRow("the end of the text, once")
        << two << "STTTT"
        << QStringList { "Reading, 6 seconds a page", page1, page2, "End of the text." };
    QTest::newRow("pages by the keys") << two << "NNB" << QStringList { page1, page2, page1 };
    QTest::newRow("Pause and Stop")
        << two << "STPX" << QStringList { "Reading, 6 seconds a page", page1, "Paused", "Stopped" };
    QTest::newRow("a speed, with its pace")
        << two << "6" << QStringList { "Speed (6), 11 seconds a page" };
    QTest::newRow("a file loaded, by its name")
        << two << "L" << QStringList { "Loaded other.txt, 1 page" };
    QTest::newRow("a load that fails: told by its message alone") << two << "F" << QStringList {};
    // 188 spaces put "ON" at the end of page 1 and "E TWO" on page 2. No word ends on the first
    // page, so it is passed over in silence, and the second is told with the whole word "one" in
    // front.
    QTest::newRow("a word cut at a page's end, with the page it ends on")
        << QByteArray("  ").repeated(94) + "ONE TWO"
        << "NN" << QStringList { "one two" };
    QTest::newRow("a page of white space: nothing") << QByteArray(" ").repeated(190) + "WORD"
                                                    << "N" << QStringList {};
    // The pages must not be told twice, by the voice and by a screen reader at once. While the
    // voice reads, only what the reader switched on is announced, and both pages are missing from
    // the list.
    QTest::newRow("read aloud, the voice says the pages instead")
        << two << "ASTET" << QStringList { "Reading aloud", "Reading, 6 seconds a page" };
}

void tst_PagerController::toldToScreenReaders()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, events);
    QFETCH(QStringList, told);

    Pager p;
    p.load(text);
    // Loading the text has announced it already, so the list is emptied for the events of the row
    // to start from nothing.
    p.view.announced.clear();
    p.press(events);
    QCOMPARE(p.view.announced, told);
}

// The text is 600 characters: three pages of 38 words and a fourth with words 115 to 120. A page
// due while the voice still speaks is held back, and in the last column a page that waited starts
// a period of its own when it comes.
void tst_PagerController::readAloud_data()
{
    // The events of Pager::press.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("said"); // what the voice was given, each say() joined
    QTest::addColumn<QString>("page"); // the first word on screen, lower case; "" for none
    QTest::addColumn<bool>("speaking");
    QTest::addColumn<int>("starts"); // full periods started, by Start and by pages that waited

    const QString page1 = wordsSaid(1, 38), page2 = wordsSaid(39, 76), page3 = wordsSaid(77, 114);
    QTest::newRow("nothing read aloud until asked")
        << "STT" << QStringList {} << "w039" << false << 1;
    QTest::newRow("asked, from the page on screen")
        << "STA" << QStringList { page1 } << "w001" << true << 1;
    QTest::newRow("asked with no page up: the first page when it comes")
        << "AST" << QStringList { page1 } << "w001" << true << 1;
    QTest::newRow("a page waits while its words are said")
        << "ASTT" << QStringList { page1 } << "w001" << true << 1;
    // The second tick came while the voice spoke and was held. When the words end, the page comes
    // at once and not at the next tick, and the timer starts afresh, so the count goes from 1 to
    // 2.
    QTest::newRow("then comes as they end, with a whole period")
        << "ASTTE" << QStringList { page1, page2 } << "w039" << true << 2;
    // Here the words end before the tick, so nothing waits. The tick brings the page in its usual
    // turn and no extra period is started.
    QTest::newRow("words said within the period: the tick brings the page")
        << "ASTET" << QStringList { page1, page2 } << "w039" << true << 1;
    QTest::newRow("Pause stops the voice, and no page waits")
        << "ASTTP" << QStringList { page1 } << "w001" << false << 1;
    QTest::newRow("Start again: the next page after a period")
        << "ASTPST" << QStringList { page1, page2 } << "w039" << true << 2;
    QTest::newRow("Stop stops the voice") << "ASTX" << QStringList { page1 } << "" << false << 1;
    QTest::newRow("the next page at once, said from its start")
        << "ASTN" << QStringList { page1, page2 } << "w039" << true << 2;
    // Three periods: one for Start, one for page 2, which waited and came as the words ended, and
    // one for the turn back.
    QTest::newRow("the page before, the same")
        << "ASTTEB" << QStringList { page1, page2, page1 } << "w001" << true << 3;
    QTest::newRow("going on from where one stopped, the same")
        << "ASTTEXR" << QStringList { page1, page2, page2 } << "w039" << true << 2;
    // The load silences page 1, and with that the reason to wait is gone: page 2 of the old text
    // comes up and is read, even though another text is in place by the end. The new text is seen
    // with the next page.
    QTest::newRow("a new load stops the voice; a page that waited comes")
        << "ASTTL" << QStringList { page1, page2 } << "w039" << true << 2;
    QTest::newRow("off while a page waits: it comes at once, not told aloud")
        << "ASTTA" << QStringList { page1 } << "w039" << false << 2;
    // The first page was given to the voice and no end was reported. After the silence allowed,
    // reading aloud is switched off and page 2 comes without a voice, so a hung speech service
    // cannot stop the paging.
    QTest::newRow("a voice that hangs is given up on, and the page comes")
        << "ASTH" << QStringList { page1 } << "w039" << false << 2;
    // Sentence and page go to the voice in one call, as two pieces. The words cut off by the
    // question are said again from the top of the page, since the voice cannot pick up in the
    // middle.
    QTest::newRow("where am I: the sentence, then the page again from its start")
        << "ASTI" << QStringList { page1, "Page 1 of 4, 6 seconds a page. " + page1 } << "w001"
        << true << 1;
    // The timer is not used at all, hence the 0. The first turns cut the voice off, the later ones
    // come after it has ended. The last leads past the text, where the voice says so over an empty
    // page.
    QTest::newRow("the end of the text, aloud")
        << "ANNNENEN"
        << QStringList { page1, page2, page3, wordsSaid(115, 120), "End of the text." } << ""
        << true << 0;
}

void tst_PagerController::readAloud()
{
    QFETCH(QString, events);
    QFETCH(QStringList, said);
    QFETCH(QString, page);
    QFETCH(bool, speaking);
    QFETCH(int, starts);

    Pager p;
    p.load(words(120));
    p.press(events);
    QStringList given;
    // An inner list is what one say() was given, in pieces. They are joined so that a row can name
    // them as one string; how the pieces are split matters to the marked words and is tested
    // there.
    for (const QStringList &pieces : std::as_const(p.voice.said))
        given.append(pieces.join(QLatin1Char(' ')));
    QCOMPARE(given, said);
    QCOMPARE(p.view.text().section(QLatin1Char(' '), 0, 0).toLower(), page);
    QCOMPARE(p.voice.speaking, speaking);
    QCOMPARE(p.view.starts, starts);
    // The voice that hung must be told to the user once, and reading aloud must be off, so that
    // the pages after it do not wait for it again.
    if (events.contains(QLatin1Char('H'))) {
        QCOMPARE(p.view.speechFailures.size(), 1);
        QVERIFY(!p.controller.isReadingAloud());
    }
}

// With reading aloud off after the failure, the pages are announced to screen readers again, as
// they are for a reader who did not ask for the voice.
void tst_PagerController::voiceThatCannotSpeak()
{
    // No speech service: one message that says what to install, and the pages as before.
    Pager p;
    p.load(words(120));
    p.voice.brokenBecause = QStringLiteral("Install speech-dispatcher.");
    p.press(QStringLiteral("SA"));
    QCOMPARE(p.view.speechFailures, QStringList { "Install speech-dispatcher." });
    QVERIFY(!p.controller.isReadingAloud());
    p.view.announced.clear();
    p.press(QStringLiteral("TT"));
    QCOMPARE(p.view.announced, (QStringList { wordsSaid(1, 38), wordsSaid(39, 76) }));
    QCOMPARE(p.view.speechFailures.size(), 1);

    // A voice that fails in the middle of a page: the same, and the page that waited comes.
    p.voice.brokenBecause.clear();
    // Page 2 is up, so A has it read, and both ticks fall while the voice speaks. However many
    // ticks are held, a single page waits.
    p.press(QStringLiteral("ATT"));
    QVERIFY(p.voice.speaking);
    // The failure frees the page that waited just as an end of the words would: page 3, which
    // begins with word 77, comes up at once.
    p.voice.fail(QStringLiteral("The voice went."));
    QCOMPARE(p.view.speechFailures.last(), QStringLiteral("The voice went."));
    QVERIFY(!p.controller.isReadingAloud());
    QCOMPARE(p.view.text().left(4), QStringLiteral("W077"));
}

void tst_PagerController::spokenWordMarked_data()
{
    // The events of Pager::press before and after the voice reaches word `word` of piece
    // `piece` of what it was given last, and the characters of the page then marked.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("marked");

    const QByteArray prose = words(120);
    QTest::newRow("the word the voice reaches") << prose << "STA" << 0 << 0 << ""
                                                << "W001";
    // The voice was given nothing here, so a word reported by it belongs to no page and must mark
    // nothing. After Pause, in the next row, the report comes too late, for words that were
    // dropped.
    QTest::newRow("nothing while not reading aloud") << prose << "ST" << 0 << 0 << ""
                                                     << "";
    QTest::newRow("nothing after Pause") << prose << "STAP" << 0 << 0 << ""
                                         << "";
    QTest::newRow("gone at Pause") << prose << "STA" << 0 << 3 << "P"
                                   << "";
    QTest::newRow("gone at Stop") << prose << "STA" << 0 << 3 << "X"
                                  << "";
    QTest::newRow("gone as the next page comes") << prose << "STA" << 0 << 3 << "N"
                                                 << "";
    QTest::newRow("gone as reading aloud goes off") << prose << "STA" << 0 << 3 << "A"
                                                    << "";
    QTest::newRow("gone when the words are said") << prose << "STA" << 0 << 3 << "E"
                                                  << "";
    QTest::newRow("gone when the voice hangs") << prose << "STA" << 0 << 3 << "H"
                                               << "";
    QTest::newRow("where am I: its sentence is not on the page") << prose << "STAI" << 0 << 2 << ""
                                                                 << "";
    // The sentence is piece 0 and the page piece 1. Words count from 0, so word 4 of the page is
    // W005. A mark placed by the word's number alone, without its piece, would fall on the wrong
    // word.
    QTest::newRow("where am I: then the page's words") << prose << "STAI" << 1 << 4 << ""
                                                       << "W005";
    // The page has words 0 to 37. A report of word 38 must be passed over and not looked up behind
    // the end of the list.
    QTest::newRow("a word beyond those given marks nothing") << prose << "STA" << 0 << 38 << ""
                                                             << "";
    QTest::newRow("the end of the text is not on the page") << prose << "ANNNENEN" << 0 << 0 << ""
                                                            << "";
    // A word cut by the page's end is said with the next page: of it, only what is on screen.
    const QByteArray cut = QByteArray(185, 'A') + " LONGWORD END";
    // The first page ends in "LONG", characters 187 to 190, and the second begins with "WORD". The
    // voice says "longword" with the second page, but the mark can cover only the four characters
    // that are there and must not begin before the page does.
    QTest::newRow("a word cut by the page: its part on screen") << cut << "STAET" << 0 << 0 << ""
                                                                << "WORD";
    QTest::newRow("and the word after it whole") << cut << "STAET" << 0 << 1 << ""
                                                 << "END";
}

void tst_PagerController::spokenWordMarked()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, before);
    QFETCH(int, piece);
    QFETCH(int, word);
    QFETCH(QString, after);
    QFETCH(QString, marked);

    Pager p;
    p.load(text);
    p.press(before);
    // Comes between the two strings of events because a report refers to what the voice was given
    // last: `before` must have put the page in its hands, and `after` shows whether the mark goes
    // away again.
    p.voice.reach(piece, word);
    p.press(after);
    QCOMPARE(p.view.marked(), marked);
}

void tst_PagerController::markMovesWordByWord()
{
    // Each word as the voice comes to it, one after another, and none once the page is said.
    Pager p;
    p.load(words(120));
    p.press(QStringLiteral("STA"));
    for (int i = 0; i < 38; ++i) {
        p.voice.reach(0, i);
        QCOMPARE(p.view.marked(), QStringLiteral("W%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    // One mark for each word, and on the next line one text shown: moving the mark must not show
    // the page again, which in a real window would disturb its cursor and scroll.
    QCOMPARE(p.view.marks, 38);
    QCOMPARE(p.view.texts.size(), 1);
    p.press(QStringLiteral("E"));
    QCOMPARE(p.view.marked(), QString());
}

// The pace is kept as a whole number from -5 to 5, with 0 for the voice's own, and handed to the
// voice as a fifth of that: -2 becomes -0.4 and 5 becomes 1.0. What cannot be read as such a
// number counts as 0.
void tst_PagerController::voicePace_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("written"); // the last value stored; null for none
    QTest::addColumn<QString>("told");

    QTest::newRow("nothing stored: the voice's own pace")
        << QString() << "" << 0.0 << QString() << "";
    QTest::newRow("the stored pace") << "-2"
                                     << "" << -0.4 << QString() << "";
    QTest::newRow("a broken value: the voice's own pace") << "fast"
                                                          << "" << 0.0 << QString() << "";
    QTest::newRow("out of range: the voice's own pace") << "6"
                                                        << "" << 0.0 << QString() << "";
    QTest::newRow("faster") << QString() << "++" << 0.4 << "2"
                            << "Voice faster, 2 of 5";
    // From 1, two steps down lead through 0 to -1. The sentence counts the steps away from the
    // voice's own pace, so it says "slower, 1 of 5" without a sign.
    QTest::newRow("slower") << "1"
                            << "--" << -0.2 << "-1"
                            << "Voice slower, 1 of 5";
    // The voice's own pace is written as "0"; the setting is not removed.
    QTest::newRow("back to its own") << "1"
                                     << "-" << 0.0 << "0"
                                     << "Voice at its own pace";
    // At the end of the range the key changes nothing, yet the value is stored and told again, so
    // the reader hears that the key was taken and that this is the limit.
    QTest::newRow("no faster than the fastest") << "5"
                                                << "+" << 1.0 << "5"
                                                << "Voice faster, 5 of 5";
    QTest::newRow("no slower than the slowest") << "-5"
                                                << "-" << -1.0 << "-5"
                                                << "Voice slower, 5 of 5";
}

void tst_PagerController::voicePace()
{
    QFETCH(QString, stored);
    QFETCH(QString, presses);
    QFETCH(double, rate);
    QFETCH(QString, written);
    QFETCH(QString, told);

    FakePagerView view;
    FakeChooser chooser;
    RunAtOnce work;
    FakeClock clock;
    FakeStore state, settings;
    FakeSpeaker voice;
    if (!stored.isNull())
        settings.stored.insert(QStringLiteral("voice"), stored);
    // The setting must be in the store before this line: the controller is not opened here, and
    // the rows without presses still expect the stored pace to have reached the voice.
    PagerController controller(view, chooser, work, clock, state, voice, settings, QLocale::c());
    for (const QChar c : presses)
        c == u'+' ? controller.onVoiceFaster() : controller.onVoiceSlower();
    // QCOMPARE allows doubles a tiny relative difference, so a rate reached by division need not
    // match the literal to the last bit.
    QCOMPARE(voice.rate, rate);
    QCOMPARE(settings.written.isEmpty() ? QString() : settings.written.last().second, written);
    QCOMPARE(view.announced.isEmpty() ? QString() : view.announced.last(), told);
    // A change of pace is announced and takes effect on later speech; the voice itself is given
    // nothing to say.
    QCOMPARE(voice.said.size(), 0);
}

// Pages are at most 190 characters, and fewer where the box has no room for them. The fake answers
// with the smaller of `room` and what it is asked for. An empty page is written as a pair whose
// last character lies one before its first.
void tst_PagerController::cutPages_data()
{
    QTest::addColumn<QByteArray>("text");
    // N the next page, B the page before, T a tick, R go on from the page kept, W word ends on
    // or off, a number the characters the box holds from then on ("-" for a whole page), Z the
    // box's room changed
    QTest::addColumn<QStringList>("events");
    // [first, last] characters (1-based) of every page shown, in order
    QTest::addColumn<Pages>("pages");
    const QByteArray n400 = numbered(400), n1000 = numbered(1000);
    QTest::newRow("190 that fit: the whole page, as always")
        << n400 << QStringList { "300", "N", "N", "N" }
        << Pages { { 1, 190 }, { 191, 380 }, { 381, 400 } };
    QTest::newRow("190 that do not: what fits, the next from where it ended")
        << n400 << QStringList { "150", "N", "T", "N" }
        << Pages { { 1, 150 }, { 151, 300 }, { 301, 400 } };
    // A box that holds nothing still gets one character a page. A page of none would leave the
    // position where it is, and the paging would show nothing for ever.
    QTest::newRow("no room for a character: one a page") << QByteArray(
        "ABC") << QStringList { "0", "N", "N", "N" } << Pages { { 1, 1 }, { 2, 2 }, { 3, 3 } };
    QTest::newRow("word ends off: a word cut")
        << QByteArray("ONE TWO THREE FOUR") << QStringList { "10", "N", "N" }
        << Pages { { 1, 10 }, { 11, 18 } };
    // Ten characters reach into "THREE", so the page is cut back to the end of "TWO", character 7.
    // The space at 8 is in neither page, and the next ten characters, 9 to 18, fit whole.
    QTest::newRow("word ends on: after the last whole word, the space after it dropped")
        << QByteArray("ONE TWO THREE FOUR") << QStringList { "10", "W", "N", "N" }
        << Pages { { 1, 7 }, { 9, 18 } };
    // The sentence is 21 characters long with its space, so nine of them fill 189 and character
    // 190 is the "L" of the tenth. The page goes back to the full stop at 188, and the next begins
    // at that "L". The last page takes all that is left, with the space at the end, as nothing is
    // cut there.
    QTest::newRow("word ends on, in 190 characters")
        << QByteArray("LARGE PRINT, PLEASE. ").repeated(20) << QStringList { "W", "N", "N", "N" }
        << Pages { { 1, 188 }, { 190, 377 }, { 379, 420 } };
    // No word ends within the first five characters, so the cut falls inside the word. Looking
    // back for a word end without this way out would give empty pages.
    QTest::newRow("word ends on: a word longer than a page is cut still")
        << QByteArray("ABCDEFGHIJKLMNOP QR") << QStringList { "5", "W", "N", "N", "N", "N" }
        << Pages { { 1, 5 }, { 6, 10 }, { 11, 15 }, { 16, 19 } };
    QTest::newRow("white space at a cut, word ends off: in the pages, none lost")
        << QByteArray("ONE \n\n TWO THREE") << QStringList { "6", "N", "N", "N" }
        << Pages { { 1, 6 }, { 7, 12 }, { 13, 17 } };
    // The first six characters are "ONE" and white space, which is dropped at the cut. The next
    // page skips on to the "T" at 8, where six characters would reach into "THREE", so it ends at
    // 10.
    QTest::newRow("white space at a cut, word ends on: dropped at both ends")
        << QByteArray("ONE \n\n TWO THREE") << QStringList { "6", "W", "N", "N", "N" }
        << Pages { { 1, 3 }, { 8, 10 }, { 12, 17 } };
    // The three spaces after the first page are skipped as white space at a cut, and nothing is
    // left. The second page is the empty one behind the text, not a page of blanks.
    QTest::newRow("word ends on, only white space left: past the end") << QByteArray(
        "ONE   ") << QStringList { "3", "W", "N", "N" } << Pages { { 1, 3 }, { 7, 6 } };
    QTest::newRow("a page that no longer fits after a zoom step: cut afresh from its first")
        << n400 << QStringList { "N", "100", "Z", "N" }
        << Pages { { 1, 190 }, { 1, 100 }, { 101, 200 } };
    // 100 characters fit into the larger box as well, so the page is not drawn again and keeps its
    // end: only the next one, from 101, is cut at the new size.
    QTest::newRow("a page that still fits after a zoom step stays")
        << n400 << QStringList { "100", "N", "150", "Z", "N" }
        << Pages { { 1, 100 }, { 101, 250 } };
    // Going back cannot count in steps, since the pages had different sizes. It returns to the
    // starts of the pages shown before, 191 and then 1, and cuts from there at the size that now
    // fits: 50 characters, where 190 were shown at first.
    QTest::newRow("back across pages cut at different sizes")
        << n1000 << QStringList { "T", "T", "50", "Z", "N", "B", "B", "N" }
        << Pages { { 1, 190 }, { 191, 380 }, { 191, 240 }, { 241, 290 }, { 191, 240 }, { 1, 50 },
               { 51, 100 } };
    // The pages before were cut at 50 and still fit the larger box, so they come back with the
    // ends they had. Cut afresh, the page from 51 would run on over text already read on the page
    // after it.
    QTest::newRow("back at a larger size: the page as it was cut")
        << n1000 << QStringList { "50", "N", "N", "-", "Z", "N", "B", "B" }
        << Pages { { 1, 50 }, { 51, 100 }, { 101, 290 }, { 51, 100 }, { 1, 50 } };
    QTest::newRow("back from a page gone on from: up to a page before it")
        << n1000 << QStringList { "N", "N", "N", "R", "100", "B", "B" }
        << Pages { { 1, 190 }, { 191, 380 }, { 381, 570 }, { 381, 570 }, { 191, 290 }, { 1, 100 } };
    QTest::newRow("back from past the end: the last page with text")
        << n400 << QStringList { "150", "N", "N", "N", "N", "N", "B" }
        << Pages { { 1, 150 }, { 151, 300 }, { 301, 400 }, { 591, 590 }, { 781, 780 },
               { 301, 400 } };
    // The page kept began at 101. It is put up from that character, now with the full 190, and the
    // next follows at 291.
    QTest::newRow("going on after a zoom change: from the very character kept")
        << n1000 << QStringList { "50", "N", "N", "N", "-", "Z", "R", "N" }
        << Pages { { 1, 50 }, { 51, 100 }, { 101, 150 }, { 101, 290 }, { 291, 480 } };
}

void tst_PagerController::cutPages()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, events);
    QFETCH(Pages, pages);

    Pager p;
    p.load(text);
    for (const QString &event : events) {
        bool isRoom = false;
        const int room = event.toInt(&isRoom);
        // A new room alone tells the controller nothing. It is asked for when the next page is
        // cut, or at Z, which stands for the window saying that its box has changed.
        if (isRoom)
            p.view.room = room;
        else if (event == QLatin1String("-"))
            p.view.room.reset();
        else if (event == QLatin1String("W"))
            p.controller.onWordEnds();
        else if (event == QLatin1String("Z"))
            p.controller.onPageRoomChanged();
        else
            p.press(event);
    }
    // The pairs are turned into the texts they stand for, with 1 taken off because slice counts
    // from 0. Comparing the whole list also catches a page shown once too often, such as a redraw
    // after Z where none is due.
    QStringList expected;
    for (const auto &[first, last] : pages)
        expected.append(p.controller.upperText().slice(first - 1, last - first + 1).toString());
    QCOMPARE(p.view.texts, expected);
    // What comes next begins where the page on screen ends; cut short by the text's end, a
    // whole page on.
    const qsizetype end = p.controller.pageStart() + p.controller.pageLength();
    // After a page from 101 to 250 of 400 the next begins at 251. A page that reaches the text's
    // end, from 381 to 400, counts as a whole one, so the position is 571 and not 401.
    QCOMPARE(p.controller.position(),
        end > p.controller.upperText().length() ? p.controller.pageStart() + 190 : end);
}

void tst_PagerController::cutPagesAreToldAsCut()
{
    // Read aloud and told to screen readers, a page cut to fit is what is said: the words that
    // end on it.
    Pager p;
    // Set before the load, because the sentence that announces the load already depends on whether
    // the pages are cut.
    p.view.room = 12;
    p.load(words(20));
    // The pages are not known until they are cut: the text is told by its characters.
    QCOMPARE(p.view.announced.last(), QStringLiteral("Loaded text.txt, 100 characters"));
    p.controller.onTurnPage(PagerController::PageTurn::On);
    // Twelve characters end inside the third word. It is on screen in part, but only words 1 and 2
    // end on this page and are told.
    QCOMPARE(p.view.text(), QStringLiteral("W001 W002 W0"));
    QCOMPARE(p.view.announced.last(), wordsSaid(1, 2));
    p.controller.onReadAloud();
    QCOMPARE(p.voice.said.last().join(QLatin1Char(' ')), wordsSaid(1, 2));
    p.voice.finish();
    p.controller.onTurnPage(PagerController::PageTurn::On);
    // The page goes on at character 13, in the middle of W003. The voice is given that word whole,
    // as nobody has heard its first half.
    QCOMPARE(p.view.text(), QStringLiteral("03 W004 W005"));
    QCOMPARE(p.voice.said.last().join(QLatin1Char(' ')), wordsSaid(3, 5));
}

void tst_PagerController::positionWhenPagesAreCut_data()
{
    QTest::addColumn<qsizetype>("length"); // of the text loaded
    QTest::addColumn<int>("room"); // characters the box holds; -1 for a whole page
    QTest::addColumn<bool>("wordEnds");
    QTest::addColumn<int>("turns"); // pages turned on before asking
    QTest::addColumn<QString>("told");

    // 22 turns of 100 characters put up the page that begins at 2,101. No number of pages can be
    // told, since it depends on cuts not made yet, so the sentence gives the character and the
    // share, 3 of 100 parts.
    QTest::newRow("cut to fit: the character on screen and the share read") << qsizetype(
        64000) << 100 << false << 22 << "Character 2,101 of 64,000, 3 %, 6 seconds a page";
    QTest::newRow("cut to fit, before the first page: the first character")
        << qsizetype(64000) << 100 << false << 0 << "Character 1 of 64,000, 0 %, 6 seconds a page";
    QTest::newRow("cut to fit, past the end") << qsizetype(
        400) << 100 << false << 5 << "After character 400 of 400, 100 %, 6 seconds a page";
    // The text is one long word, so its pages are cut at 190 as ever and the second begins at 191.
    // The sentence speaks of characters all the same, because with word ends on pages may be of
    // different lengths.
    QTest::newRow("whole pages that end at words: the character too")
        << qsizetype(64000) << -1 << true << 2 << "Character 191 of 64,000, 0 %, 6 seconds a page";
    // 64,000 characters at 190 a page are 336 full pages and a rest, so 337.
    QTest::newRow("whole pages of 190: the page")
        << qsizetype(64000) << -1 << false << 2 << "Page 2 of 337, 6 seconds a page";
}

void tst_PagerController::positionWhenPagesAreCut()
{
    QFETCH(qsizetype, length);
    QFETCH(int, room);
    QFETCH(bool, wordEnds);
    QFETCH(int, turns);
    QFETCH(QString, told);

    Pager p { QLocale(QStringLiteral("en_US")) };
    p.load(QByteArray(length, 'a'));
    if (room >= 0)
        p.view.room = room;
    if (wordEnds)
        p.controller.onWordEnds();
    for (int i = 0; i < turns; ++i)
        p.controller.onTurnPage(PagerController::PageTurn::On);
    p.controller.onWhereAmI();
    QCOMPARE(p.view.told, QStringList { told });

    // While it shows, the sentence follows the pages as they turn.
    p.view.followed.clear();
    p.controller.onTurnPage(PagerController::PageTurn::Back);
    // One turn asks once for the new sentence. The fake asks for it straight away, so the words
    // kept are those that hold after the turn.
    QCOMPARE(p.view.followed.size(), 1);
    QCOMPARE(p.view.followed.last(), p.controller.positionWords());
    // With no turns made there is no page before, and going back shows the first page, for which
    // the sentence is the same. In the other rows it must have changed.
    QVERIFY(p.view.followed.last() != told || turns == 0);
    // Following the pages replaces the words on screen without telling them anew, so the count of
    // sentences told stays at the one asked for.
    QCOMPARE(p.view.told.size(), 1);
}

// Only the word "on", with blanks around it or not, switches word ends on. Anything else counts as
// off, so a damaged setting gives pages cut at any character.
void tst_PagerController::wordEndsRemembered_data()
{
    QTest::addColumn<QString>("stored"); // "" for none
    QTest::addColumn<bool>("on");

    QTest::newRow("none: off") << "" << false;
    QTest::newRow("on") << "on" << true;
    QTest::newRow("off") << "off" << false;
    QTest::newRow("blanks around it") << " on\n" << true;
    QTest::newRow("anything else: off") << "yes" << false;
}

void tst_PagerController::wordEndsRemembered()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);

    // Outside the block below, so it outlives the first controller and carries the choice over to
    // the second, as the settings on disk would from one run to the next.
    FakeStore settings;
    if (!stored.isEmpty())
        settings.stored.insert(QLatin1String(PagerController::WORD_ENDS_KEY), stored);
    {
        FakePagerView view;
        FakeChooser chooser;
        RunAtOnce work;
        FakeClock clock;
        FakeStore state;
        FakeSpeaker voice;
        PagerController controller(view, chooser, work, clock, state, voice, settings);
        QCOMPARE(controller.endsPagesAtWords(), on);
        // Checked before the key is pressed: a run in which the reader changes nothing must leave
        // the settings untouched, also when the stored value was one it could not use.
        QVERIFY2(settings.written.isEmpty(), "reading the setting writes nothing");
        controller.onWordEnds();
        QCOMPARE(controller.endsPagesAtWords(), !on);
        QCOMPARE(view.announced.last(),
            on ? QStringLiteral("Pages end at any character")
               : QStringLiteral("Pages end at whole words"));
    }
    // The next run finds what the reader chose.
    FakePagerView view;
    FakeChooser chooser;
    RunAtOnce work;
    FakeClock clock;
    FakeStore state;
    FakeSpeaker voice;
    // Built from the same settings with all other fakes new, and not opened, so what it knows of
    // the choice can come only from the store, read as it is made.
    PagerController next(view, chooser, work, clock, state, voice, settings);
    QCOMPARE(next.endsPagesAtWords(), !on);
}

// Where `upper` is null the text offered could not be used, and `told` is then the failure
// message. Otherwise it is the sentence that announces the load, which names the source, as there
// is no file name to give.
void tst_PagerController::textFromElsewhere_data()
{
    QTest::addColumn<QString>("from"); // "clipboard", "drop" or "pipe"
    QTest::addColumn<OfferedText::Kind>("kind"); // of the clipboard or the drop
    QTest::addColumn<QString>("text"); // offered, or piped in UTF-8
    QTest::addColumn<QString>("upper"); // the capitals then paged; null when nothing changes
    QTest::addColumn<QString>("told"); // a message, or what screen readers are told of the load

    using K = OfferedText::Kind;
    // A null string, which isNull() tells from an empty one. It marks the rows in which the old
    // text must stay.
    const QString none;
    QTest::newRow("the clipboard's text: in capitals, its pages told")
        << "clipboard" << K::Plain << "stra\u00DFe"
        << "STRASSE"
        << "Loaded the clipboard's text, 1 page";
    QTest::newRow("a picture alone: told, the pages go on")
        << "clipboard" << K::Picture << "" << none
        << "The clipboard holds a picture, not a text to read.";
    QTest::newRow("an owner that does not answer: told")
        << "clipboard" << K::NoAnswer << "" << none
        << "The program that holds the clipboard does not answer. Copy the text again, and then "
           "paste it here.";
    // 200 characters are one full page and ten more, hence two pages.
    QTest::newRow("text dropped") << "drop" << K::Plain << QString(200, u'd') << QString(200, u'D')
                                  << "Loaded the dropped text, 2 pages";
    QTest::newRow("a pipe") << "pipe" << K::Plain << "piped"
                            << "PIPED"
                            << "Loaded the standard input's text, 1 page";
}

void tst_PagerController::textFromElsewhere()
{
    QFETCH(QString, from);
    QFETCH(OfferedText::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, told);

    Pager p;
    p.load("first text");
    p.controller.onStart();
    p.ticks(1);
    // The first text's load, Start and page 1 have been announced by now. They are cleared so that
    // the rows that change nothing can ask for an empty list.
    p.view.announced.clear();
    FakeClipboard clipboard;
    // The same offer serves for the clipboard and the drop; they differ only in the call that
    // hands it over.
    clipboard.held = { kind, text, {}, {} };
    TestPipe pipe;
    if (from == QLatin1String("clipboard")) {
        p.controller.onPasteText(clipboard);
    } else if (from == QLatin1String("drop")) {
        p.controller.onDropText(clipboard.held);
    } else {
        QVERIFY(pipe.write(text.toUtf8()));
        // The text ends for a reader only when the write end is closed. Left open, the pipe would
        // look as if more were to come, and the load would not end. The text is short enough for
        // the pipe to hold it before anyone reads.
        pipe.closeWriteEnd();
        p.controller.onOpenPipedText(pipe.readEnd());
    }

    QCOMPARE(
        p.controller.upperText().string(), upper.isNull() ? QStringLiteral("FIRST TEXT") : upper);
    // `told` is expected in just one of two places: among the failures when nothing was loaded, or
    // among the announcements when a text came in. The other list must be empty.
    QCOMPARE(p.view.failures, upper.isNull() ? QStringList { told } : QStringList());
    QCOMPARE(p.view.announced, upper.isNull() ? QStringList() : QStringList { told });
    // The pages go on turning, the next one from the text now held, at the same place.
    QCOMPARE(p.controller.position(), 191);
    QVERIFY(p.view.timerOn);
}

// Makes a main without an application object. No event loop runs, so ticks, ended loads and the
// voice's reports come only from the calls the tests make, in the order they are written.
QTEST_APPLESS_MAIN(tst_PagerController)
#include "tst_pagercontroller.moc"
