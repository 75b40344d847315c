/*
 * Checks the text helpers for speech as pure functions, with no voice or service running: the
 * markup must match character for character, since its mark numbers are the word indexes that
 * wordsOf takes, while the time limits are only compared with each other and with one measured
 * time.
 */
#include "speechmarkup.h"

#include <QTest>

class tst_SpeechMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marked_data();
    void marked();
    void wordsBeforeTheNextMark();
    void slowerTakesLonger();
};

void tst_SpeechMarkup::marked_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("ssml");

    QTest::newRow("a mark before each word")
        << "it was cold."
        << R"(<speak><mark name="0"/>it <mark name="1"/>was <mark name="2"/>cold.</speak>)";
    QTest::newRow("what XML would read as mark-up is escaped")
        << "a<b & \"c\" 'd'>"
        << R"(<speak><mark name="0"/>a&lt;b <mark name="1"/>&amp; <mark name="2"/>&quot;c&quot; <mark name="3"/>&apos;d&apos;&gt;</speak>)";
    // U+0001 is not white space, so it does not split the word: a and b stay together under mark
    // 0.
    QTest::newRow("a control character XML forbids is left out")
        << QStringLiteral("a\u0001b") << R"(<speak><mark name="0"/>ab</speak>)";
    QTest::newRow("runs of white space count as one")
        << "  one \t two  "
        << R"(<speak><mark name="0"/>one <mark name="1"/>two</speak>)";
    QTest::newRow("nothing to say") << ""
                                    << "<speak></speak>";
}

void tst_SpeechMarkup::marked()
{
    QFETCH(QString, piece);
    QFETCH(QString, ssml);
    QCOMPARE(markedSpeech(piece), ssml);
}

void tst_SpeechMarkup::wordsBeforeTheNextMark()
{
    const QString piece = QStringLiteral("one two three four");
    QCOMPARE(wordsOf(piece, 1, 1), QStringLiteral("two"));
    QCOMPARE(wordsOf(piece, 2), QStringLiteral("three four"));
    // Index 4 is one past the last word, so the loop never runs and the result is empty.
    QCOMPARE(wordsOf(piece, 4, 1), QString());
}

void tst_SpeechMarkup::slowerTakesLonger()
{
    const QString words = QStringLiteral("it was a bright cold day in april");
    // espeak-ng said these in 2.15 s at its own pace.
    QVERIFY(longestSayingMs(words, 0) > 2150);
    // For these 33 characters the limit is 33 * 150 + 300 = 5250 ms at rate 0, and 4950 * 2.5 +
    // 300 = 12675 ms at -1.
    QVERIFY(longestSayingMs(words, -1) > longestSayingMs(words, 0));
    // A rate above 0 does not shorten the limit.
    QCOMPARE(longestSayingMs(words, 1), longestSayingMs(words, 0));
    QVERIFY(longestSayingMs(QStringLiteral("a"), 0) < longestSayingMs(words, 0));
}

QTEST_APPLESS_MAIN(tst_SpeechMarkup)
#include "tst_speechmarkup.moc"
