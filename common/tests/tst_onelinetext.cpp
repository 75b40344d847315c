/*
 * Each row gives a text, a limit in UTF-16 units and the exact string oneLineText must return, and
 * shows() runs once for each row, so a new case needs only a new row.
 */
#include "onelinetext.h"

#include <QTest>

class tst_OneLineText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shows_data();
    void shows();
};

void tst_OneLineText::shows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxUnits");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text as it is")
        << QStringLiteral("abc def") << 100 << QStringLiteral("abc def");
    QTest::newRow("breaks and tabs become blanks")
        << QStringLiteral("a\tb\nc\u2028d\u0085e\ff") << 100 << QStringLiteral("a b c d e f");
    QTest::newRow("CR LF is one blank, CR CR two")
        << QStringLiteral("a\r\nb\r\rc") << 100 << QStringLiteral("a b  c");
    QTest::newRow("only the beginning") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
    // The emoji takes two UTF-16 units. A limit of 3 would keep ab and half the pair, so the
    // result stops at 2 units.
    QTest::newRow("never ends inside a surrogate pair")
        << QStringLiteral("ab\U0001F600c") << 3 << QStringLiteral("ab");
    QTest::newRow("a whole pair fits")
        << QStringLiteral("ab\U0001F600c") << 4 << QStringLiteral("ab\U0001F600");
    QTest::newRow("nothing room") << QStringLiteral("abc") << 0 << QString();
    // The explicit length 3 keeps the null character and the b after it; without it the view would
    // end at the a.
    QTest::newRow("other controls stay")
        << QStringView(u"a\0b", 3).toString() << 10 << QStringView(u"a\0b", 3).toString();
}

void tst_OneLineText::shows()
{
    QFETCH(QString, text);
    QFETCH(int, maxUnits);
    QFETCH(QString, shown);
    QCOMPARE(oneLineText(text, maxUnits), shown);
}

QTEST_APPLESS_MAIN(tst_OneLineText)
#include "tst_onelinetext.moc"
