/*
 * Checks the text decoder against a table of byte sequences and the text each must give. The table
 * in decodes_data drives two tests: decodes runs each row through decodeText, and samePiecesAnyCut
 * runs the same rows through decodeTextInPieces at a range of piece sizes. The two remaining tests
 * use no table and aim at Windows-1252, once over all 256 byte values and once with the specially
 * mapped bytes at shifting positions. No state is shared between tests.
 */
#include "textdecoding.h"

#include <QTest>

class tst_TextDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data, so renaming one without the
    // other cuts a test off from its rows.
    void decodes_data();
    void decodes();
    void everyWindows1252ByteIsOneCharacter();
    void samePiecesAnyCut_data();
    void samePiecesAnyCut();
    void windows1252AtEveryOffset();
};

void tst_TextDecoding::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ASCII") << QByteArray("one two") << QStringLiteral("one two");
    QTest::newRow("UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC")
                           << QStringLiteral("gr\u00FC\u00DF \u20AC");
    QTest::newRow("UTF-8 with its mark, which is dropped")
        << QByteArray("\xEF\xBB\xBFsch\xC3\xB6n") << QStringLiteral("sch\u00F6n");
    QTest::newRow("only a UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("UTF-8 four-byte character")
        << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("\U0001F600");
    // The explicit length is needed because a plain literal would stop at its first NUL. The last
    // four bytes are the units D83D and DE00, the surrogate pair of U+1F600.
    QTest::newRow("UTF-16 little endian")
        << QByteArray("\xFF\xFEh\0i\0=\0\x3D\xD8\x00\xDE", 12) << QStringLiteral("hi=\U0001F600");
    QTest::newRow("UTF-16 big endian") << QByteArray("\xFE\xFF\0h\0i", 6) << QStringLiteral("hi");
    QTest::newRow("only a UTF-16 mark") << QByteArray("\xFF\xFE") << QString();
    // The literal is split before the b because a hex escape takes in every hex digit that follows
    // it: \xD8b would be one escape.
    QTest::newRow("UTF-16 lone surrogate kept") << QByteArray("\xFF\xFE"
                                                              "a\0\x00\xD8"
                                                              "b\0",
        8) << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // The body after the mark is three bytes: the first two give the a, and the third, half a code
    // unit, gives U+FFFD.
    QTest::newRow("UTF-16 odd last byte becomes a replacement") << QByteArray("\xFF\xFE"
                                                                              "a\0b",
        5) << QStringLiteral("a\uFFFD");
    QTest::newRow("UTF-16 mark and one byte: a replacement")
        << QByteArray("\xFE\xFF\x00", 3) << QStringLiteral("\uFFFD");
    // E9 opens a three-byte UTF-8 character, but a space follows it, so the UTF-8 attempt fails
    // and 80, 93 and 94 are looked up in the Windows-1252 table.
    QTest::newRow("Latin-1 bytes are Windows-1252") << QByteArray(
        "caf\xE9 \x80 \x93quoted\x94") << QStringLiteral("caf\u00E9 \u20AC \u201Cquoted\u201D");
    QTest::newRow("unassigned 1252 bytes read as Latin-1")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("UTF-8 cut short at the end is Windows-1252")
        << QByteArray("ok\xC3") << QStringLiteral("ok\u00C3");
    QTest::newRow("one invalid byte makes the whole file Windows-1252")
        << QByteArray("\xC3\xBC and \xFC") << QStringLiteral("\u00C3\u00BC and \u00FC");
    // The UTF-8 attempt skips the mark only in its own view of the bytes. The fallback starts
    // again from the full input, so EF BB BF come back as three characters.
    QTest::newRow("invalid UTF-8 after its mark keeps the mark's bytes")
        << QByteArray("\xEF\xBB\xBF\xFF") << QStringLiteral("\u00EF\u00BB\u00BF\u00FF");
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    // C0 AF would carry the bits of 2F, a slash, which has to be written as one byte.
    QTest::newRow("overlong slash is not UTF-8")
        << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
    // The view is given its length too, or it would end at the first NUL and the expected text
    // would be just the a.
    QTest::newRow("NUL bytes are characters")
        << QByteArray("a\0b\0", 4) << QStringView(u"a\0b\0", 4).toString();
    QTest::newRow("a mark inside the text is a character") << QByteArray("a\xEF\xBB\xBF"
                                                                         "b")
                                                           << QStringLiteral("a\uFEFF"
                                                                             "b");
    QTest::newRow("a second mark after the first is a character")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    // With pieces of three bytes the first ends after F0 and is carried over 9F, 98 and 80, the
    // most allowed. The next piece then starts with the spare 80 and fails, so the cut does not
    // hide the error.
    QTest::newRow("four continuation bytes in a row are not UTF-8") << QByteArray(
        "ab\xF0\x9F\x98\x80\x80z") << QStringLiteral("ab\u00F0\u0178\u02DC\u20AC\u20ACz");
    QTest::newRow("a lead byte followed by a letter is not UTF-8")
        << QByteArray("ab\xE2\x82z") << QStringLiteral("ab\u00E2\u201Az");
    // These 13 bytes hold characters of one to four bytes, so small pieces end inside each longer
    // kind. With pieces of two, the first takes a and C3 and is carried on over A9.
    QTest::newRow("mixed lengths of UTF-8 characters")
        << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                      "b\xC3\x9F")
        << QStringLiteral("a\u00E9\u20AC\U0001F600"
                          "b\u00DF");
}

void tst_TextDecoding::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeText(bytes), text);
}

void tst_TextDecoding::everyWindows1252ByteIsOneCharacter()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // The byte 80 comes right after 7F, where no UTF-8 character can start, so this input has to
    // take the Windows-1252 path.
    const QString text = decodeText(all);
    // A failed QCOMPARE leaves the function, so the indexing below runs only on a text of full
    // length.
    QCOMPARE(text.size(), 256);
    QCOMPARE(text, decodeWindows1252(all));
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80 || b >= 0xA0)
            QCOMPARE(text[b].unicode(), char16_t(b));
    }
    // The first and last entries of the lookup table, which an offset wrong by one would miss.
    QCOMPARE(text[0x80], QChar(0x20AC));
    QCOMPARE(text[0x9F], QChar(0x0178));
}

void tst_TextDecoding::samePiecesAnyCut_data()
{
    decodes_data();
}

void tst_TextDecoding::samePiecesAnyCut()
{
    // UTF-8 is checked and decoded in pieces; wherever the pieces end, the text is the same.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The last size is larger than the whole input, which is then a single piece. An empty input
    // still runs once, with size 1.
    for (qsizetype piece = 1; piece <= bytes.size() + 1; ++piece)
        QCOMPARE(decodeTextInPieces(bytes, piece), text);
}

void tst_TextDecoding::windows1252AtEveryOffset()
{
    // Every byte that Windows-1252 maps apart from Latin-1, at every place in a longer text,
    // between plain letters and Latin-1 letters.
    const QString expected = QStringLiteral("\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021"
                                            "\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
                                            "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                            "\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");
    for (int high = 0x80; high < 0xA0; ++high) {
        // The decoder skips eight bytes at a time while they are plain ASCII. 24 offsets put the
        // byte at each position of a word, behind zero, one or two skipped words.
        for (qsizetype at = 0; at < 24; ++at) {
            QByteArray bytes = QByteArray(at, 'a') + char(high) + QByteArray("\xE9xyz0123456789");
            QString text
                = QString(at, u'a') + expected[high - 0x80] + QStringLiteral("\u00E9xyz0123456789");
            QCOMPARE(decodeWindows1252(bytes), text);
        }
    }
}

QTEST_APPLESS_MAIN(tst_TextDecoding)
#include "tst_textdecoding.moc"
