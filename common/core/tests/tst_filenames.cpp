/*
 * Turns file names from bytes to text and back, and checks the readable form and the reason given
 * for a name no file can have. A byte that is not part of valid UTF-8 is held in the text as the
 * lone surrogate 0xDC00 plus the byte, which is what lets it be turned back. One table holds names
 * that must survive both ways, a loop tries pairs of bytes, and a last table holds texts that have
 * no bytes at all.
 */
#include "files/filenames.h"

#include <QTest>

// File names between the system's bytes and the programs' text: every name comes back byte for
// byte, and one that no file can have is told apart.
class tst_FileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void everyTwoBytesComeBack();
    void namesNoFileCanHave_data();
    void namesNoFileCanHave();
};

void tst_FileNames::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readable");

    const auto escaped = [](std::initializer_list<char16_t> units) {
        QString s;
        for (const char16_t unit : units)
            s.append(QChar(unit));
        return s;
    };
    QTest::newRow("ASCII") << QByteArray("notes.txt") << "notes.txt"
                           << "notes.txt";
    // The literal is split after \x9F because the "e" is a hex digit and would be read as part of
    // the escape.
    QTest::newRow("UTF-8 letters, as Qt reads them")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e \xE6\x97\xA5.txt")
        << QStringLiteral("Gr\u00FC\u00DFe \u65E5.txt")
        << QStringLiteral("Gr\u00FC\u00DFe \u65E5.txt");
    QTest::newRow("a character beyond the first plane")
        << QByteArray("\xF0\x9F\x93\x96.txt") << QStringLiteral("\U0001F4D6.txt")
        << QStringLiteral("\U0001F4D6.txt");
    // 0xE9 would open a three-byte character, but 0xFF cannot continue it, so the bytes become
    // 0xDCE9 and 0xDCFF.
    QTest::newRow("Latin-1 bytes, no UTF-8: each its own escape")
        << QByteArray("n\xE9\xFF.txt") << "n" + escaped({ 0xDCE9, 0xDCFF }) + ".txt"
        << "n\\xE9\\xFF.txt";
    QTest::newRow("a character cut short")
        << QByteArray("a\xE2\x82z") << "a" + escaped({ 0xDCE2, 0xDC82 }) + "z"
        << "a\\xE2\\x82z";
    // C0 AF is a two-byte spelling of "/" (0x2F). Read as a slash it would turn a name into a
    // path, and would come back as one byte instead of two.
    QTest::newRow("an overlong slash is not a slash") << QByteArray("a\xC0\xAF"
                                                                    "b")
                                                      << "a" + escaped({ 0xDCC0, 0xDCAF }) + "b"
                                                      << "a\\xC0\\xAFb";
    // These three bytes would decode to U+DCE9, the very unit that stands for the single byte E9.
    // Escaping them one by one keeps the two names apart.
    QTest::newRow("a surrogate written in UTF-8 is not UTF-8")
        << QByteArray("\xED\xB3\xA9") << escaped({ 0xDCED, 0xDCB3, 0xDCA9 }) << "\\xED\\xB3\\xA9";
    // The four bytes would spell U+110000, one past the last code point.
    QTest::newRow("past U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << escaped({ 0xDCF4, 0xDC90, 0xDC80, 0xDC80 })
        << "\\xF4\\x90\\x80\\x80";
}

void tst_FileNames::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, readable);

    QCOMPARE(fileNameFromBytes(bytes), name);
    QCOMPARE(fileNameBytes(name), std::optional<QByteArray>(bytes));
    QCOMPARE(readableFileName(name), readable);
    QVERIFY(whyNoFileIsNamed(name).isEmpty());
}

void tst_FileNames::everyTwoBytesComeBack()
{
    // Every pair of bytes but NUL, after a letter and before one, so that each byte is seen as
    // a lead, a continuation and a stray.
    for (int first = 1; first < 256; ++first) {
        for (int second = 1; second < 256; ++second) {
            const QByteArray bytes = QByteArray("a") + char(first) + char(second) + 'z';
            const std::optional<QByteArray> back = fileNameBytes(fileNameFromBytes(bytes));
            // An empty optional is unequal to any bytes, so a name wrongly refused fails here as
            // well as one that came back changed.
            if (back != bytes)
                QFAIL(qPrintable(QStringLiteral("%1 %2 does not come back")
                                     .arg(first, 2, 16)
                                     .arg(second, 2, 16)));
        }
    }
}

void tst_FileNames::namesNoFileCanHave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readable");
    QTest::addColumn<QString>("why");

    const QString nul = QStringLiteral("a file's name cannot hold a NUL character (shown as \\0)");
    // The length counts the NUL: 8 units before it, the NUL itself and 5 after make 14.
    QTest::newRow("a NUL, as %00 in a dropped address gives it")
        << QString::fromUtf16(u"drop.txt\0.evil", 14) << "drop.txt\\0.evil" << nul;
    QTest::newRow("a NUL at the end") << QString::fromUtf16(u"a\0", 2) << "a\\0" << nul;
    QTest::newRow("half a character, not one of the escapes")
        << QString(QChar(0xD800)) + "x"
        << "\\uD800x"
        << "a file's name cannot hold a character that is only half of one";
    // U+DC41 would stand for the byte 0x41, a plain "A". ASCII bytes are not escaped, so accepting
    // it would give one name two texts.
    QTest::newRow("a low half below the escapes")
        << QString(QChar(0xDC41)) << "\\uDC41"
        << "a file's name cannot hold a character that is only half of one";
}

void tst_FileNames::namesNoFileCanHave()
{
    QFETCH(QString, name);
    QFETCH(QString, readable);
    QFETCH(QString, why);

    QCOMPARE(fileNameBytes(name), std::nullopt);
    QCOMPARE(whyNoFileIsNamed(name), why);
    QCOMPARE(readableFileName(name), readable);
}

QTEST_APPLESS_MAIN(tst_FileNames)
#include "tst_filenames.moc"
