/*
 * Checks GraphemeText, which divides text into user-perceived characters, against tables of
 * expected results and against the boundaries that icuBoundaries gives for generated text. The
 * generated cases all draw on mixedText, which makes repeatable strings from fragments that join
 * or stay apart depending on their neighbours. Character starts are looked up by index and
 * compared with the expected offsets, while walks and slices check the other ways of reading the
 * same text. Further cases build the text through small windows or separate pieces, which must not
 * change the result. Word counts and the state left behind by a move are covered last.
 */
#include "testing/icuboundaries.h"
#include "text/graphemetext.h"

#include <QRandomGenerator>
#include <QTest>

#include <thread>
#include <vector>

// Qt Test runs each private slot as a test, except that one ending in _data fills the table for
// its namesake, which then runs once per row. A new test must be declared here to run at all.
class tst_GraphemeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characters_data();
    void characters();
    void slices_data();
    void slices();
    void agreesWithIcuOnMixedText();
    void agreesWithIcuAcrossWindows();
    void piecesMakeTheSameText_data();
    void piecesMakeTheSameText();
    void lookupsInAnyOrderAgreeWithIcu_data();
    void lookupsInAnyOrderAgreeWithIcu();
    void countsWords_data();
    void countsWords();
    void wordCountAgreesWithItsCharacters();
    void emptyAndMovedFrom();
};

void tst_GraphemeText::characters_data()
{
    // Column names and types must match the QFETCH calls in the test that reads them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");

    QTest::newRow("plain letters") << QStringLiteral("abc") << QStringList { "a", "b", "c" };
    QTest::newRow("letter with combining accent stays whole")
        << QStringLiteral("e\u0301x") << QStringList { QStringLiteral("e\u0301"), "x" };
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("a\U0001D11Eb") << QStringList { "a", QStringLiteral("\U0001D11E"), "b" };
    // Four regional indicators in a row pair up from the left, so the break falls after the
    // second: eight UTF-16 units make two characters of four units each.
    QTest::newRow("two flags are two characters")
        << QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7")
        << QStringList { QStringLiteral("\U0001F1E9\U0001F1EA"),
               QStringLiteral("\U0001F1EB\U0001F1F7") };
    // The joiners hold three emoji together: three surrogate pairs and two joiners make one
    // character of eight units, and the exclamation mark starts the next.
    QTest::newRow("emoji family sequence is one character")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467!")
        << QStringList { QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), "!" };
    QTest::newRow("CR LF is one character, CR CR two")
        << QStringLiteral("a\r\n\r\rb") << QStringList { "a", "\r\n", "\r", "\r", "b" };
    QTest::newRow("Hangul jamo join into a syllable")
        << QStringLiteral("\u1100\u1161\u11A8\uAC00")
        << QStringList { QStringLiteral("\u1100\u1161\u11A8"), QStringLiteral("\uAC00") };
    QTest::newRow("Devanagari vowel sign joins its consonant")
        << QStringLiteral("\u0915\u093F\u0916")
        << QStringList { QStringLiteral("\u0915\u093F"), QStringLiteral("\u0916") };
    // A string literal cannot name a lone surrogate with a universal character name, so these are
    // added as QChar values.
    QTest::newRow("lone surrogates stand alone")
        << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00)
        << QStringList { "a", QString(QChar(0xD800)), "b", QString(QChar(0xDC00)) };
}

// Reads each text three ways, by length, by a full walk and by slices of one character, so that
// the walk and the lookup by index cannot disagree unnoticed.
void tst_GraphemeText::characters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, characters);

    const GraphemeText g(text);
    QCOMPARE(g.length(), characters.size());
    QStringList seen;
    g.forEachCharacter([&](QStringView c) { seen.append(c.toString()); });
    QCOMPARE(seen, characters);
    for (qsizetype i = 0; i < characters.size(); ++i)
        QCOMPARE(g.slice(i, 1).toString(), characters[i]);
}

void tst_GraphemeText::slices_data()
{
    // The rows wrap their numbers in qsizetype because Qt Test insists that each value has exactly
    // the type of its column.
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("expected");

    // "héllo wörld" with both accents combining, 11 characters.
    QTest::newRow("from the start") << qsizetype(0) << qsizetype(2) << QStringLiteral("he\u0301");
    // Only characters 9 and 10 are left, so a count of 42 yields two.
    QTest::newRow("cut short at the end") << qsizetype(9) << qsizetype(42) << QStringLiteral("ld");
    QTest::newRow("last character") << qsizetype(10) << qsizetype(1) << QStringLiteral("d");
    QTest::newRow("at the end is empty") << qsizetype(11) << qsizetype(5) << QString();
    QTest::newRow("past the end is empty") << qsizetype(500) << qsizetype(5) << QString();
    QTest::newRow("nothing asked") << qsizetype(3) << qsizetype(0) << QString();
    // Adding this count to the first index would overflow qsizetype, so the end has to be limited
    // without forming that sum.
    QTest::newRow("huge count") << qsizetype(7) << std::numeric_limits<qsizetype>::max()
                                << QStringLiteral("o\u0308rld");
}

void tst_GraphemeText::slices()
{
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, count);
    QFETCH(QString, expected);

    // The accents add two units but no characters: 13 units, 11 characters. The second accented
    // letter is character 7 and starts at unit 8.
    const GraphemeText g(QStringLiteral("he\u0301llo wo\u0308rld"));
    QCOMPARE(g.length(), 11);
    QCOMPARE(g.slice(first, count).toString(), expected);
}

// A long text of every kind of character, so that checkpoints fall inside every kind of
// sequence; every offset must match ICU's own walk.
static QString mixedText(int pieces, quint32 seed)
{
    // Many entries are halves of something longer, so chance neighbours decide the boundaries: CR
    // then LF become one character, two U+1F1E9 become one flag, and U+0600 attaches to a letter
    // after it.
    const QStringList kinds = {
        QStringLiteral("a"),
        QStringLiteral(" "),
        QStringLiteral("\r\n"),
        QStringLiteral("\r"),
        QStringLiteral("\n"),
        QStringLiteral("e\u0301\u0302"),
        QStringLiteral("\U0001F1E9"),
        QStringLiteral("\U0001F468\u200D\U0001F469"),
        QStringLiteral("\U0001F44D\U0001F3FD"),
        QStringLiteral("\u1100\u1161"),
        QStringLiteral("\u11A8"),
        QStringLiteral("\u0915\u094D"),
        QStringLiteral("\u0937"),
        QStringLiteral("\u4E2D"),
        QStringLiteral("\u00DF"),
        QString(QChar(0xD83D)),
        QStringLiteral("\u200D"),
        QStringLiteral("\u0600"),
        QStringLiteral("\t"),
    };
    // The same seed gives the same text on every run, so a seed printed on failure is enough to
    // rebuild it.
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += kinds[random.bounded(int(kinds.size()))];
    return text;
}

// The expected list holds one entry more than there are characters, the last being the end of the
// text. The loop therefore also checks that offsetOf(length()) gives that end.
static void compareWithIcu(const GraphemeText &g, const std::vector<qsizetype> &expected)
{
    QCOMPARE(g.length(), qsizetype(expected.size()) - 1);
    for (qsizetype i = 0; i < qsizetype(expected.size()); ++i) {
        // A plain comparison keeps the loop cheap, as the message is put together only for a
        // mismatch.
        if (g.offsetOf(i) != expected[std::size_t(i)])
            QFAIL(qPrintable(QStringLiteral("character %1 starts at %2, ICU says %3")
                                 .arg(i)
                                 .arg(g.offsetOf(i))
                                 .arg(expected[std::size_t(i)])));
    }
}

void tst_GraphemeText::agreesWithIcuOnMixedText()
{
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const QString text = mixedText(3000, seed);
        compareWithIcu(GraphemeText(text), icuBoundaries(text));
        // A failed check inside compareWithIcu returns from that helper alone, so the failure has
        // to be asked for here. The first seed printed is the first whose text failed.
        if (QTest::currentTestFailed())
            qWarning("seed %u", seed);
    }
}

void tst_GraphemeText::agreesWithIcuAcrossWindows()
{
    // A text longer than ICU's 32-bit offsets is handed over a window at a time; tiny windows
    // put a window's end inside every kind of sequence.
    const QString text = mixedText(4000, 99);
    // The boundaries belong to the text and not to the window, so one list serves for every window
    // size.
    const auto expected = icuBoundaries(text);
    for (qsizetype window : { 5, 17, 64, 1000 })
        compareWithIcu(GraphemeText::withIcuWindow(text, window), expected);
}

void tst_GraphemeText::piecesMakeTheSameText_data()
{
    QTest::addColumn<qsizetype>("pieceUnits");
    QTest::addColumn<bool>("threads");
    // Pieces end after line feeds: a piece of one unit ends at every one.
    for (const qsizetype units : { 1, 7, 64, 700 })
        QTest::addRow("pieces of %lld units", qlonglong(units)) << units << false;
    QTest::newRow("pieces walked on threads of their own, out of order") << qsizetype(5) << true;
}

// The pieced text is compared both with the whole text and with ICU, so a mistake shared by both
// ways of building would still show.
void tst_GraphemeText::piecesMakeTheSameText()
{
    // Cut after line feeds and walked side by side, a text is the same as walked whole: every
    // character where ICU has it, and its words.
    QFETCH(qsizetype, pieceUnits);
    QFETCH(bool, threads);
    // Starts one thread for each index, the last index first, and returns only when every job has
    // finished. Each thread holds its own copy of the job.
    const ParallelFor onThreads = [](qsizetype count, const std::function<void(qsizetype)> &job) {
        std::vector<std::thread> running;
        for (qsizetype i = count - 1; i >= 0; --i)
            running.emplace_back(job, i);
        // Destroying a std::thread that is still joinable ends the program, so each one is joined
        // before the vector goes.
        for (std::thread &t : running)
            t.join();
    };
    for (quint32 seed = 1; seed <= 5; ++seed) {
        // Line feeds before marks, flags and joiners, which then begin characters of their own.
        const QString text = mixedText(3000, seed);
        const GraphemeText whole(text, GraphemeText::Words::Counted);
        const GraphemeText pieces = GraphemeText::inPieces(text, pieceUnits,
            GraphemeText::Words::Counted, threads ? onThreads : ParallelFor(oneAfterAnother));
        // Without a real cut, the comparisons below would only compare one uncut text with
        // another.
        QVERIFY(pieces.pieces() > 1);
        QCOMPARE(pieces.length(), whole.length());
        QCOMPARE(pieces.wordCount(), whole.wordCount());
        compareWithIcu(pieces, icuBoundaries(text));
        // Starting a third of the way in and taking 500 characters makes the slice run across the
        // joins between small pieces.
        QCOMPARE(pieces.slice(whole.length() / 3, 500), whole.slice(whole.length() / 3, 500));
        QStringList walked, walkedWhole;
        pieces.forEachCharacter([&walked](QStringView c) { walked.append(c.toString()); });
        whole.forEachCharacter([&walkedWhole](QStringView c) { walkedWhole.append(c.toString()); });
        QCOMPARE(walked, walkedWhole);
        if (QTest::currentTestFailed())
            qWarning("seed %u", seed);
    }
}

void tst_GraphemeText::lookupsInAnyOrderAgreeWithIcu_data()
{
    QTest::addColumn<QString>("text");

    // Flags pair up from the start of their run: where one begins depends on all before it.
    QString flags;
    // 20001 indicators give 10000 flags and a lone U+1F1E9 at the end, 10001 characters in all.
    // Flag k starts at unit 4k, or at 4k - 3 in the row that begins with a letter, where the
    // letter is character 0.
    for (int i = 0; i < 20001; ++i)
        flags += i % 2 ? QStringLiteral("\U0001F1EA") : QStringLiteral("\U0001F1E9");
    QTest::newRow("a long run of flags, one left over") << flags;
    QTest::newRow("flags after a letter") << QStringLiteral("x") + flags;
    QTest::newRow("every kind of character") << mixedText(20000, 7);
}

void tst_GraphemeText::lookupsInAnyOrderAgreeWithIcu()
{
    // A crawl asks for the characters at two places a tick, a page for those after the last
    // page: never in the order of the text.
    QFETCH(QString, text);
    const auto expected = icuBoundaries(text);
    const qsizetype n = qsizetype(expected.size()) - 1;
    const GraphemeText g(text);
    QCOMPARE(g.length(), n);
    QRandomGenerator random(5);
    for (int k = 0; k < 3000; ++k) {
        // Every third lookup steps back from the end, beginning with n itself, and the others land
        // anywhere from 0 to n. The upper limit of bounded is exclusive, hence n + 1.
        const qsizetype i = k % 3 == 0 ? n - k : random.bounded(n + 1);
        // Stepping back passes the start when a text has fewer than 2997 characters.
        if (i < 0)
            continue;
        if (g.offsetOf(i) != expected[std::size_t(i)])
            QFAIL(qPrintable(QStringLiteral("character %1 starts at %2, ICU says %3")
                                 .arg(i)
                                 .arg(g.offsetOf(i))
                                 .arg(expected[std::size_t(i)])));
        const QStringView s = g.slice(i, 42);
        // The slice stops at the end of the text, where expected[n] is its size in units. Well
        // inside the run of flags, 42 characters come to 168 units.
        const qsizetype last = std::min(n, i + 42);
        QCOMPARE(s.size(), i == n ? 0 : expected[std::size_t(last)] - expected[std::size_t(i)]);
    }
}

void tst_GraphemeText::countsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("words");

    QTest::newRow("empty") << QString() << qsizetype(0);
    QTest::newRow("one letter") << QStringLiteral("a") << qsizetype(1);
    QTest::newRow("blanks only") << QStringLiteral(" \t\r\n\v\f") << qsizetype(0);
    QTest::newRow("blanks around and between")
        << QStringLiteral("  one \t two\r\nthree ") << qsizetype(3);
    QTest::newRow("spaces beyond ASCII separate")
        << QStringLiteral("a\u00A0b\u2003c\u3000d\u0085e\u2028f") << qsizetype(6);
    // The blank and its accent form one character, judged by the blank it begins with, so it
    // separates the two letters.
    QTest::newRow("a combining accent on a blank makes it white space")
        << QStringLiteral("a \u0301b") << qsizetype(2);
    QTest::newRow("a word of emoji")
        << QStringLiteral("\U0001F468\u200D\U0001F469 x") << qsizetype(2);
    QTest::newRow("zero-width joiner alone is a word") << QStringLiteral("\u200D") << qsizetype(1);
}

void tst_GraphemeText::countsWords()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, words);
    QCOMPARE(GraphemeText(text, GraphemeText::Words::Counted).wordCount(), words);
    // Uncounted, the same characters, and no count but for the empty text's none.
    const GraphemeText uncounted(text);
    QCOMPARE(uncounted.length(), GraphemeText(text, GraphemeText::Words::Counted).length());
    // A count of -1 means that words were not counted, which keeps it apart from a counted text of
    // blanks, whose answer is 0.
    QCOMPARE(uncounted.wordCount(), text.isEmpty() ? 0 : -1);
}

// Words counted the long way, character by character, for texts of every kind of character and
// of white space, with tiny ICU windows too.
void tst_GraphemeText::wordCountAgreesWithItsCharacters()
{
    const QString spaces[]
        = { QStringLiteral(" "), QStringLiteral("\u00A0"), QStringLiteral("\u2003"),
              QStringLiteral("\u3000"), QStringLiteral("\u0085"), QStringLiteral("\t\t") };
    for (quint32 seed = 1; seed <= 10; ++seed) {
        QString text = mixedText(2000, seed);
        QRandomGenerator random(seed);
        // Positions are in UTF-16 units, so a blank may split a surrogate pair or a CR LF, or land
        // just before an accent that then joins it. The added 1 allows insertion at the very end.
        for (int i = 0; i < 300; ++i)
            text.insert(random.bounded(int(text.size()) + 1), spaces[random.bounded(6)]);
        // The second window is far larger than the text, which therefore fits in one, while 7
        // forces many.
        for (qsizetype window : { qsizetype(7), qsizetype(1) << 30 }) {
            const GraphemeText g
                = GraphemeText::withIcuWindow(text, window, GraphemeText::Words::Counted);
            qsizetype words = 0;
            bool inWord = false;
            g.forEachCharacter([&](QStringView c) {
                // The first unit decides for the whole character. A blank taken in by a preceding
                // U+0600 therefore does not end a word.
                const bool space = c.front().isSpace();
                // Adds one only where a word begins: for "a b" the letters each add 1 and the
                // blank resets the state, giving 2.
                words += !space && !inWord;
                inWord = !space;
            });
            QCOMPARE(g.wordCount(), words);
        }
    }
}

void tst_GraphemeText::emptyAndMovedFrom()
{
    const GraphemeText empty;
    QCOMPARE(empty.length(), 0);
    QVERIFY(empty.slice(0, 10).isEmpty());
    // An index past the last character gives the end of the text, which is 0 here.
    QCOMPARE(empty.offsetOf(3), 0);
    QCOMPARE(empty.wordCount(), 0);

    QCOMPARE(empty.nextBoundary(0), 0);

    // A moved-from text reads as empty, through every accessor.
    GraphemeText a(QStringLiteral("e\u0301y"), GraphemeText::Words::Counted);
    // The source is read after the move on purpose: the checks below hold the class to leaving it
    // empty, with no stale length, word count or offsets.
    GraphemeText b(std::move(a));
    QCOMPARE(b.length(), 2);
    QCOMPARE(b.wordCount(), 1);
    QCOMPARE(a.length(), 0);
    QVERIFY(a.isEmpty());
    QCOMPARE(a.string(), QString());
    QCOMPARE(a.wordCount(), 0);
    QCOMPARE(a.offsetOf(1), 0);
    QVERIFY(a.slice(0, 1).isEmpty());
    QCOMPARE(a.nextBoundary(0), 0);
    int calls = 0;
    a.forEachCharacter([&calls](QStringView) { ++calls; });
    QCOMPARE(calls, 0);

    // And so does one moved away by assignment; the text it was given goes on whole.
    GraphemeText c;
    c = std::move(b);
    QCOMPARE(b.nextBoundary(0), 0);
    QCOMPARE(b.length(), 0);
    // The first character is a letter and its accent, two units, so the next boundary is 2 and the
    // slice at index 1 is the y.
    QCOMPARE(c.nextBoundary(0), 2);
    QCOMPARE(c.slice(1, 1).toString(), QStringLiteral("y"));
}

// The tests need no event loop, so this main creates no application object. The moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_GraphemeText)
#include "tst_graphemetext.moc"
