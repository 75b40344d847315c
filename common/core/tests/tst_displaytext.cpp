/*
 * Checks the words and texts shown to a reader: the pace of a crawl, the length of a duration, a
 * text squeezed into one line and a text shown over several. QtTest runs the function ending in
 * _data before the slot of the same name, and the slot runs once for each row, fetching its
 * columns by name. A column's type must therefore be the same in both places. The expected strings
 * are exact, so a change of wording in the functions has to be made here too.
 */
#include "text/displaytext.h"
#include "text/graphemetext.h"
#include "text/wording.h"

#include <QTest>

class tst_DisplayText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shows_data();
    void shows();
    void multiLine_data();
    void multiLine();
    void pace_data();
    void pace();
    void duration_data();
    void duration();
};

// Paces come in milliseconds and are worded in seconds, with as many decimals as the value needs:
// 200 gives 0.2, 150 gives 0.15 and 1000 gives a plain 1.
void tst_DisplayText::pace_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("words");

    QTest::newRow("the crawl's first pace") << 200 << "character"
                                            << "C"
                                            << "0.2 seconds a character";
    QTest::newRow("a step faster") << 150 << "character"
                                   << "C"
                                   << "0.15 seconds a character";
    QTest::newRow("the fastest") << 50 << "character"
                                 << "C"
                                 << "0.05 seconds a character";
    // Exactly one second takes the singular, while the fractions below it take the plural.
    QTest::newRow("a whole second is one") << 1000 << "character"
                                           << "C"
                                           << "1 second a character";
    QTest::newRow("a page") << 6000 << "page"
                            << "C"
                            << "6 seconds a page";
    QTest::newRow("the user's decimal separator") << 150 << "character"
                                                  << "de_DE"
                                                  << "0,15 seconds a character";
    // 12,000,050 ms are 12,000.05 seconds, a value large enough to show the group separator and
    // the decimal one together.
    QTest::newRow("and group separator") << 12000050 << "character"
                                         << "en_US"
                                         << "12,000.05 seconds a character";
}

void tst_DisplayText::pace()
{
    QFETCH(int, ms);
    QFETCH(QString, unit);
    QFETCH(QString, locale);
    QFETCH(QString, words);
    QCOMPARE(paceWords(ms, unit, QLocale(locale)), words);
}

void tst_DisplayText::duration_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("words");

    // These are 64-bit because the last row, 1234 hours, is 4,442,400,000 ms, which is beyond a
    // 32-bit int.
    constexpr qint64 s = 1000, min = 60 * s, h = 60 * min;
    // One millisecond short of a second is not rounded up to one.
    QTest::newRow("nothing much") << qint64(999) << "C"
                                  << "less than a second";
    QTest::newRow("one second") << s << "C"
                                << "about 1 second";
    // 40.6 seconds round to 41.
    QTest::newRow("seconds, rounded") << 40 * s + 600 << "C"
                                      << "about 41 seconds";
    // Rounding gives 60 seconds, which must move up to the next unit and not be shown as "60
    // seconds".
    QTest::newRow("59.5 seconds are a minute") << 59 * s + 500 << "C"
                                               << "about 1 minute";
    QTest::newRow("minutes, rounded") << 40 * min + 29 * s << "C"
                                      << "about 40 minutes";
    // The same step one unit higher: 59 minutes 30 seconds round to 60 minutes, worded as an hour.
    QTest::newRow("59.5 minutes are an hour") << 59 * min + 30 * s << "C"
                                              << "about 1 hour";
    QTest::newRow("hours and minutes") << 2 * h + 5 * min << "C"
                                       << "about 2 hours 5 minutes";
    QTest::newRow("an hour and a minute") << h + min << "C"
                                          << "about 1 hour 1 minute";
    // From ten hours on the minutes are left out; 10 hours 29 minutes round down to 10.
    QTest::newRow("ten hours and more, to the hour") << 10 * h + 29 * min << "C"
                                                     << "about 10 hours";
    // 421,001 ticks of 0.2 seconds: a text of 421,000 characters crawled from its start.
    QTest::newRow("a long crawl") << 421'001 * 200LL << "C"
                                  << "about 23 hours";
    QTest::newRow("the user's numbers") << 1234 * h << "en_US"
                                        << "about 1,234 hours";
}

void tst_DisplayText::duration()
{
    QFETCH(qint64, ms);
    QFETCH(QString, locale);
    QFETCH(QString, words);
    QCOMPARE(durationWords(ms, QLocale(locale)), words);
}

void tst_DisplayText::shows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxUnits");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text as it is")
        << QStringLiteral("abc def") << 100 << QStringLiteral("abc def");
    // Tab, line feed, U+2028, U+0085 and form feed turn into one blank apiece, so the length stays
    // the same.
    QTest::newRow("breaks and tabs become blanks")
        << QStringLiteral("a\tb\nc\u2028d\u0085e\ff") << 100 << QStringLiteral("a b c d e f");
    QTest::newRow("CR LF is one blank, CR CR two")
        << QStringLiteral("a\r\nb\r\rc") << 100 << QStringLiteral("a b  c");
    QTest::newRow("only the beginning") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
    // The emoji takes two UTF-16 units, so a limit of 3 would fall between its halves. The result
    // stops at 2 units instead; with a limit of 4, as in the next row, the pair fits.
    QTest::newRow("never ends inside a surrogate pair")
        << QStringLiteral("ab\U0001F600c") << 3 << QStringLiteral("ab");
    QTest::newRow("a whole pair fits")
        << QStringLiteral("ab\U0001F600c") << 4 << QStringLiteral("ab\U0001F600");
    QTest::newRow("nothing room") << QStringLiteral("abc") << 0 << QString();
    // The length is given so that the view reaches past the NUL to the `b` behind it.
    QTest::newRow("other controls stay")
        << QStringView(u"a\0b", 3).toString() << 10 << QStringView(u"a\0b", 3).toString();
}

void tst_DisplayText::shows()
{
    QFETCH(QString, text);
    QFETCH(int, maxUnits);
    QFETCH(QString, shown);
    QCOMPARE(oneLineText(text, maxUnits), shown);
}

void tst_DisplayText::multiLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("lines stay") << QStringLiteral("a\nb\tc") << QStringLiteral("a\nb\tc");
    QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("lone CR is a break") << QStringLiteral("a\rb\r") << QStringLiteral("a\nb\n");
    // The first CR is a break of its own; the second belongs to the LF after it.
    QTest::newRow("CR CR LF is two") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
    // A flag of seven code points, each a surrogate pair: 14 UTF-16 units that make one character
    // on the screen.
    const QString tagFlag = QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063"
                                           "\U000E0074\U000E007F");
    QTest::newRow("the longest emoji are shown whole")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 ") + tagFlag
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 ") + tagFlag;
    // The letter and 63 accents make 64 units, where the character is cut; the `b` and the break
    // after it are shown as usual.
    QTest::newRow("a letter under a hundred accents shows 63 of them")
        << QStringLiteral("a") + QString(100, QChar(0x0301)) + QStringLiteral("b\r\nc")
        << QStringLiteral("a") + QString(63, QChar(0x0301)) + QStringLiteral("b\nc");
    // The letter and 62 accents fill 63 units. The pair would take units 64 and 65, so it is left
    // out whole and no half of it is shown.
    QTest::newRow("a character is never cut inside a surrogate pair")
        << QStringLiteral("a") + QString(62, QChar(0x0301)) + QStringLiteral("\U0001D167x")
        << QStringLiteral("a") + QString(62, QChar(0x0301)) + QStringLiteral("x");
}

void tst_DisplayText::multiLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(multiLineText(text), shown);
    // Where each character is shown: one place for each, in order, none empty, and the end.
    QList<qsizetype> starts;
    // Asking for the positions must not change the text. For "a\r\nb", read as three characters,
    // they are 0, 1, 2 and 3, the last being the length of "a\nb".
    QCOMPARE(multiLineText(text, &starts), shown);
    QCOMPARE(starts.size(), GraphemeText(text).length() + 1);
    QCOMPARE(starts.front(), 0);
    QCOMPARE(starts.back(), shown.size());
    // Strictly rising positions rule out a character that is shown as nothing.
    for (qsizetype i = 1; i < starts.size(); ++i)
        QVERIFY(starts.at(i) > starts.at(i - 1));
}

QTEST_APPLESS_MAIN(tst_DisplayText)
#include "tst_displaytext.moc"
