#include "speech/spokentext.h"
#include "text/graphemetext.h"

#include <QTest>

class tst_SpokenText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data();
    void pages();
    void everyWordOnceAcrossPages_data();
    void everyWordOnceAcrossPages();
    void wordsOnThePage_data();
    void wordsOnThePage();
    void everyWordShownWhereItIs_data() { everyWordOnceAcrossPages_data(); }
    void everyWordShownWhereItIs();
};

void tst_SpokenText::pages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("said");

    const QString hello = QStringLiteral("HELLO WORLD");
    QTest::newRow("whole words, in lower case and sentences") << QStringLiteral(
        "ONE TWO. THREE FOUR!") << 0 << 20 << "C" << QStringList { "one two.", "three four!" };
    QTest::newRow("a word cut at the page's end is left to the next page")
        << hello << 0 << 8 << "C" << QStringList { "hello" };
    QTest::newRow("the next page says it whole, from where it began")
        << hello << 8 << 3 << "C" << QStringList { "world" };
    QTest::newRow("a page that ends between words keeps its last word")
        << hello << 0 << 6 << "C" << QStringList { "hello" };
    QTest::newRow("and the next one begins at its first word")
        << hello << 6 << 5 << "C" << QStringList { "world" };
    QTest::newRow("a page inside one long word says nothing")
        << QStringLiteral("AAAAAAAAAA B") << 4 << 4 << "C" << QStringList {};
    QTest::newRow("the page the long word ends on says it")
        << QStringLiteral("AAAAAAAAAA B") << 8 << 4 << "C" << QStringList { "aaaaaaaaaa b" };
    QTest::newRow("punctuation is part of its word")
        << QStringLiteral("HI, THERE") << 0 << 2 << "C" << QStringList {};
    QTest::newRow("as in a word's middle")
        << QStringLiteral("DON'T GO") << 2 << 4 << "C" << QStringList { "don't" };
    QTest::newRow("an accent set on a letter is part of its word")
        << QStringLiteral("CAFE\u0301 NOIR") << 0 << 3 << "C" << QStringList {};
    QTest::newRow("and the page it ends on says the word whole") << QStringLiteral(
        "CAFE\u0301 NOIR") << 3 << 6 << "C" << QStringList { QStringLiteral("cafe\u0301 noir") };
    QTest::newRow("letters beyond the first plane are letters")
        << QStringLiteral("\U00010400\U00010401 CD") << 1 << 4 << "C"
        << QStringList { QStringLiteral("\U00010428\U00010429 cd") };
    QTest::newRow("line breaks and runs of spaces are single spaces") << QStringLiteral(
        "ONE\nTWO   THREE\r\n") << 0 << 20 << "C" << QStringList { "one two three" };
    QTest::newRow("lower case by the reader's language")
        << QStringLiteral("\u0130STANBUL") << 0 << 8 << "tr_TR" << QStringList { "istanbul" };
    QTest::newRow("past the end, nothing") << hello << 11 << 190 << "C" << QStringList {};
    QTest::newRow("white space alone, nothing")
        << QStringLiteral("A    B") << 1 << 4 << "C" << QStringList {};
}

void tst_SpokenText::pages()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, locale);
    QFETCH(QStringList, said);

    const GraphemeText capitals(text);
    QCOMPARE(spokenPieces(capitals, first, count, QLocale(locale)), said);
}

void tst_SpokenText::everyWordOnceAcrossPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageLength");

    const QString prose = QStringLiteral(
        "IT WAS A BRIGHT COLD DAY IN APRIL, AND THE CLOCKS WERE STRIKING THIRTEEN. "
        "WINSTON SMITH, HIS CHIN NUZZLED INTO HIS BREAST IN AN EFFORT TO ESCAPE THE VILE WIND, "
        "SLIPPED QUICKLY THROUGH THE GLASS DOORS.");
    for (int length : { 1, 2, 3, 7, 11, 190 })
        QTest::addRow("prose in pages of %d", length) << prose << length;
    QTest::newRow("accents and surrogates in pages of 2")
        << QStringLiteral("CAFE\u0301 \U00010400\U00010401\U00010402 NA\u0308IVE") << 2;
}

void tst_SpokenText::everyWordOnceAcrossPages()
{
    // Page after page, the voice says each word of the text once, whole, in order.
    QFETCH(QString, text);
    QFETCH(int, pageLength);

    const QLocale c = QLocale::c();
    const GraphemeText capitals(text);
    QStringList words;
    for (qsizetype first = 0; first < capitals.length(); first += pageLength) {
        for (const QString &sentence : spokenPieces(capitals, first, pageLength, c))
            words += sentence.split(QLatin1Char(' '));
    }
    QCOMPARE(words, c.toLower(text).simplified().split(QLatin1Char(' ')));
}

void tst_SpokenText::wordsOnThePage_data()
{
    // Each piece's words as "first+count" on the page, the pieces apart by " | ".
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("spans");

    QTest::newRow("words of two sentences")
        << QStringLiteral("ONE TWO. THREE FOUR!") << 0 << 20 << "0+3 4+4 | 9+5 15+5";
    QTest::newRow("runs of white space are skipped")
        << QStringLiteral("ONE\nTWO   THREE\r\n") << 0 << 20 << "0+3 4+3 10+5";
    QTest::newRow("a word begun on the page before: only its part here")
        << QStringLiteral("HELLO WORLD") << 8 << 3 << "0+3";
    QTest::newRow("a word the page ends inside is not this page's")
        << QStringLiteral("HELLO WORLD") << 0 << 8 << "0+5";
    QTest::newRow("a page that begins with a space")
        << QStringLiteral("HELLO WORLD") << 5 << 6 << "1+5";
    QTest::newRow("an accent is one character with its letter")
        << QStringLiteral("CAFE\u0301 NOIR") << 0 << 9 << "0+4 5+4";
    QTest::newRow("a pair of surrogates is one character")
        << QStringLiteral("\U00010400\U00010401 CD") << 0 << 5 << "0+2 3+2";
    QTest::newRow("a CR LF is one character") << QStringLiteral("A\r\nB") << 0 << 3 << "0+1 2+1";
}

void tst_SpokenText::wordsOnThePage()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, spans);

    const GraphemeText capitals(text);
    const QList<SpokenPiece> pieces = spokenPage(capitals, first, count, QLocale::c());
    QStringList shown;
    for (const SpokenPiece &piece : pieces) {
        QStringList words;
        for (const PageSpan &word : piece.words)
            words.append(QStringLiteral("%1+%2").arg(word.first).arg(word.count));
        shown.append(words.join(u' '));
        // As many places as the voice is given words.
        QCOMPARE(piece.words.size(), piece.text.split(u' ', Qt::SkipEmptyParts).size());
    }
    QCOMPARE(shown.join(QStringLiteral(" | ")), spans);
}

void tst_SpokenText::everyWordShownWhereItIs()
{
    // Page after page, each word said is on the page where its place says: the whole word, or
    // the end of one begun on the page before.
    QFETCH(QString, text);
    QFETCH(int, pageLength);

    const QLocale c = QLocale::c();
    const GraphemeText capitals(text);
    for (qsizetype first = 0; first < capitals.length(); first += pageLength) {
        const GraphemeText page(capitals.slice(first, pageLength).toString());
        for (const SpokenPiece &piece : spokenPage(capitals, first, pageLength, c)) {
            const QStringList words = piece.text.split(u' ');
            QCOMPARE(piece.words.size(), words.size());
            for (qsizetype i = 0; i < words.size(); ++i) {
                const PageSpan span = piece.words.at(i);
                const QString onPage = c.toLower(page.slice(span.first, span.count).toString());
                QVERIFY2(span.count > 0 && words.at(i).endsWith(onPage)
                        && (span.first == 0 || onPage == words.at(i)),
                    qPrintable(QStringLiteral("%1 at %2+%3 of page %4")
                                   .arg(words.at(i))
                                   .arg(span.first)
                                   .arg(span.count)
                                   .arg(first)));
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_SpokenText)
#include "tst_spokentext.moc"
