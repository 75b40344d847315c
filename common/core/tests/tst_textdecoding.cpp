/*
 * Checks that bytes become the expected text whether they are decoded whole, in pieces, or block
 * by block as a file is read. One table of cases, filled by decodes_data(), serves three tests, so
 * a row added there is tried at every cut as well. Other tests go through the single bytes of
 * Windows-1252 against the table below, and large generated inputs against referenceDecoding().
 * The rule they share: a mark at the start is dropped and, outside UTF-16, a byte that is part of
 * no valid UTF-8 character becomes one Windows-1252 character.
 */
#include "testing/icudecoding.h"
#include "text/textdecoding.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Bytes 0x80-0x9F in Windows-1252, as its code page table gives them; the five it leaves
// unassigned, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, as in Latin-1.
constexpr char16_t kWindows1252High[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

} // namespace

class tst_TextDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void everyWindows1252ByteIsOneCharacter();
    void samePiecesAnyCut_data();
    void samePiecesAnyCut();
    void sameBlocksAnyCut_data();
    void sameBlocksAnyCut();
    void windows1252AtEveryOffset();
    void agreesWithIcu_data();
    void agreesWithIcu();
};

// Inputs with NUL bytes give their length, since QByteArray would otherwise stop at the first NUL.
// Some literals are split in two because a letter from a to f right after a \x escape would be
// read as another hex digit.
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
    // The length counts the mark: 2 bytes, then three letters and two surrogates of 2 bytes each,
    // 12 in all. 3D D8 and 00 DE are the units D83D and DE00, which make U+1F600.
    QTest::newRow("UTF-16 little endian")
        << QByteArray("\xFF\xFEh\0i\0=\0\x3D\xD8\x00\xDE", 12) << QStringLiteral("hi=\U0001F600");
    QTest::newRow("UTF-16 big endian") << QByteArray("\xFE\xFF\0h\0i", 6) << QStringLiteral("hi");
    QTest::newRow("only a UTF-16 mark") << QByteArray("\xFF\xFE") << QString();
    // The unit D800 has no partner, yet it passes through unchanged and the b after it is not
    // lost.
    QTest::newRow("UTF-16 lone surrogate kept") << QByteArray("\xFF\xFE"
                                                              "a\0\x00\xD8"
                                                              "b\0",
        8) << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    QTest::newRow("UTF-16 odd last byte becomes a replacement") << QByteArray("\xFF\xFE"
                                                                              "a\0b",
        5) << QStringLiteral("a\uFFFD");
    // The mark alone settles that this is UTF-16, so the single byte left over is half a unit and
    // not a NUL character.
    QTest::newRow("UTF-16 mark and one byte: a replacement")
        << QByteArray("\xFE\xFF\x00", 3) << QStringLiteral("\uFFFD");
    // Each byte that belongs to no UTF-8 character is its Windows-1252 character, alone.
    QTest::newRow("a pure Windows-1252 text") << QByteArray(
        "caf\xE9 \x80 \x93quoted\x94") << QStringLiteral("caf\u00E9 \u20AC \u201Cquoted\u201D");
    QTest::newRow("unassigned 1252 bytes read as Latin-1")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("one bad byte in the middle changes one character")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e \xFF \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D")
        << QStringLiteral("Gr\u00FC\u00DFe \u00FF \u2013 \u201Cq\u201D");
    // E2 82 is the start of a euro sign that never ends. Each byte then stands alone: E2 is
    // U+00E2, and 82 is U+201A in Windows-1252. The valid characters before it stay as they are.
    QTest::newRow("a cut last character")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\n\xE2\x82")
        << QStringLiteral("Gr\u00FC\u00DFe \u2013 \u201Cq\u201D\n\u00E2\u201A");
    QTest::newRow("a cut two-byte character at the end")
        << QByteArray("ok\xC3") << QStringLiteral("ok\u00C3");
    QTest::newRow("a Latin-1 byte inside UTF-8 text")
        << QByteArray("\xC3\xA9t\xE9 \xE2\x82\xAC") << QStringLiteral("\u00E9t\u00E9 \u20AC");
    QTest::newRow("a stray byte at the end")
        << QByteArray("\xC3\xBC and \xFC") << QStringLiteral("\u00FC and \u00FC");
    QTest::newRow("invalid UTF-8 after its mark: the mark is dropped all the same")
        << QByteArray("\xEF\xBB\xBF\xFF") << QStringLiteral("\u00FF");
    // ED A0 80 would be U+D800, which UTF-8 may not encode. So ED and A0 keep their Latin-1 values
    // and 80 becomes the euro sign, U+20AC.
    QTest::newRow("an encoded surrogate is three stray bytes")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    QTest::newRow("a surrogate pair encoded one half at a time") << QByteArray(
        "\xED\xA0\xBD\xED\xB8\x80") << QStringLiteral("\u00ED\u00A0\u00BD\u00ED\u00B8\u20AC");
    QTest::newRow("the last code point before the surrogates is UTF-8")
        << QByteArray("\xED\x9F\xBF") << QStringLiteral("\uD7FF");
    // C0 AF would give 2F, a slash, in two bytes where one is enough; UTF-8 allows only the
    // shortest form.
    QTest::newRow("an overlong slash is two stray bytes")
        << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
    QTest::newRow("overlong three- and four-byte forms")
        << QByteArray("\xE0\x80\xAF|\xF0\x80\x80\xAF")
        << QStringLiteral("\u00E0\u20AC\u00AF|\u00F0\u20AC\u20AC\u00AF");
    // F4 may be followed by 80 to 8F only. F4 90 would begin U+110000, so its four bytes stand
    // alone, while F4 8F BF BF is U+10FFFF, the last code point.
    QTest::newRow("past U+10FFFF is not UTF-8")
        << QByteArray("\xF4\x90\x80\x80 \xF4\x8F\xBF\xBF")
        << QStringLiteral("\u00F4\u0090\u20AC\u20AC \U0010FFFF");
    QTest::newRow("NUL bytes are characters")
        << QByteArray("a\0b\0", 4) << QStringView(u"a\0b\0", 4).toString();
    QTest::newRow("a mark inside the text is a character") << QByteArray("a\xEF\xBB\xBF"
                                                                         "b")
                                                           << QStringLiteral("a\uFEFF"
                                                                             "b");
    // Only the first three bytes are dropped; the same three again are U+FEFF and stay in the
    // text.
    QTest::newRow("a second mark after the first is a character")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    // The four-byte character is complete before the last 80, which is then a stray byte and reads
    // as the euro sign.
    QTest::newRow("a continuation byte too many")
        << QByteArray("ab\xF0\x9F\x98\x80\x80z") << QStringLiteral("ab\U0001F600\u20ACz");
    QTest::newRow("a lead byte followed by a letter")
        << QByteArray("ab\xE2\x82z") << QStringLiteral("ab\u00E2\u201Az");
    // A lead byte without its continuation must not swallow what follows: the first C3 stands
    // alone and the second joins A9 as U+00E9. E2 likewise stands alone before the four-byte
    // character.
    QTest::newRow("a lead byte followed by a whole character") << QByteArray(
        "\xC3\xC3\xA9\xE2\xF0\x9F\x98\x80") << QStringLiteral("\u00C3\u00E9\u00E2\U0001F600");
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
    // In order, no two of the 256 bytes make a UTF-8 character: each stands alone.
    QByteArray all;
    // Rising order keeps the bytes apart: each lead byte from C2 up is followed by a higher byte,
    // never by a continuation byte from 80 to BF. FE FF comes at the very end, where it is no
    // mark.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeText(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Outside 80 to 9F, Windows-1252 and Latin-1 agree, so the byte's value is the code point.
        const char16_t expected = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b);
        QCOMPARE(text[b].unicode(), expected);
    }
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
    // Goes from one byte a piece to one more than the whole text, so every place inside a
    // character is cut at some length. Empty input still gets one turn, with a piece of 1.
    for (qsizetype piece = 1; piece <= bytes.size() + 1; ++piece)
        QCOMPARE(decodeTextInPieces(bytes, piece), text);
}

void tst_TextDecoding::sameBlocksAnyCut_data()
{
    decodes_data();
}

void tst_TextDecoding::sameBlocksAnyCut()
{
    // A file is decoded a block at a time as it is read, each block's pieces side by side:
    // wherever the blocks end, in a character, a mark or a UTF-16 unit, the text is the same.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    for (qsizetype block = 1; block <= bytes.size() + 1; ++block) {
        // Pieces of 2 and 3 bytes cut inside longer characters; 1 << 20 is far more than any row
        // holds, so there a block is never split further.
        for (const qsizetype piece : { 2, 3, 1 << 20 }) {
            // A new decoder for each pair of lengths, since it carries bytes over from one block
            // to the next.
            TextDecoder decoder(piece);
            // No byte gives more than one UTF-16 unit: a stray byte gives one, and a four-byte
            // character gives two. The size in bytes plus 4 therefore holds any row. The rest
            // stays uninitialized until truncate() cuts it off.
            QString decoded(bytes.size() + 4, Qt::Uninitialized);
            qsizetype units = 0;
            // The end is tested after decoding, not before, so that empty input also gets its one
            // call with last set.
            for (qsizetype at = 0;;) {
                const qsizetype next = std::min(bytes.size(), at + block);
                // The caller has to put the bytes left over from the previous block in front of
                // the new ones. With blocks of one byte, the C3 and BC of a single character come
                // in separate turns and meet only here. carried() is read before decode() is
                // called again.
                const QByteArray fed = decoder.carried().toByteArray() + bytes.mid(at, next - at);
                const bool last = next == bytes.size();
                // Each block's text goes right behind that of the blocks before it, so the units
                // returned must be added up exactly. On the last block nothing more can complete a
                // cut character, which is what last tells the decoder.
                units += decoder.decode(fed, last, decoded.data() + units, oneAfterAnother);
                at = next;
                if (last)
                    break;
            }
            decoded.truncate(units);
            QCOMPARE(decoded, text);
        }
    }
}

void tst_TextDecoding::windows1252AtEveryOffset()
{
    // Every byte that Windows-1252 maps apart from Latin-1, at every place in a longer text,
    // between plain letters and Latin-1 letters.
    for (int high = 0x80; high < 0xA0; ++high) {
        // With at = 0 the byte opens the text; the later places move it along by one letter at a
        // time, up to 23 letters in.
        for (qsizetype at = 0; at < 24; ++at) {
            // None of these bytes can join a neighbour as UTF-8: 80 to 9F start no character, and
            // E9 is followed by a plain x.
            QByteArray bytes = QByteArray(at, 'a') + char(high) + QByteArray("\xE9xyz0123456789");
            QString text = QString(at, u'a') + QChar(kWindows1252High[high - 0x80])
                + QStringLiteral("\u00E9xyz0123456789");
            QCOMPARE(decodeText(bytes), text);
        }
    }
}

// The generator has a fixed seed, so each run makes the same bytes and a failure can be repeated.
void tst_TextDecoding::agreesWithIcu_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Bytes of every value in no order; UTF-8 text with a stray byte every so often; and pieces
    // of characters and whole ones of every length, shuffled.
    QRandomGenerator random(20261218);
    QByteArray binary(64 * 1024, Qt::Uninitialized);
    for (char &b : binary)
        b = char(random.bounded(256));
    QTest::newRow("binary") << binary;
    const QByteArray prose = QStringLiteral("Gr\u00FC\u00DFe \u2013 \u201Cq\u201D \U0001F600 ")
                                 .toUtf8()
                                 .repeated(2000);
    QByteArray strayed = prose;
    // Steps of 1 to 97 bytes, each putting a value from 80 to FF over what was there. This may
    // break a character of several bytes in the middle. Starting at 7 leaves the beginning of the
    // text alone.
    for (qsizetype at = 7; at < strayed.size(); at += 1 + random.bounded(97))
        strayed[at] = char(0x80 + random.bounded(128));
    QTest::newRow("UTF-8 with stray bytes") << strayed;
    // Whole characters, cut ones, lone continuation bytes, invalid forms and a mark. Neighbours
    // may join by chance: C3 followed by 80 is the valid U+00C0, and E2 82 followed by 80 is
    // U+2080.
    const QByteArray pieces[] = { "a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3",
        "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xBF", "\xED\xA0\x80", "\xC0\xAF", "\xFF",
        "\xEF\xBB\xBF", "\xF4\x90\x80\x80" };
    QByteArray shuffled;
    for (int i = 0; i < 20000; ++i)
        shuffled += pieces[random.bounded(int(std::size(pieces)))];
    QTest::newRow("pieces of characters, shuffled") << shuffled;
}

void tst_TextDecoding::agreesWithIcu()
{
    QFETCH(QByteArray, bytes);
    const QString expected = referenceDecoding(bytes);
    QCOMPARE(decodeText(bytes), expected);
    // Pieces of 1, 2 and 3 bytes are shorter than the longest character, and 5 shifts the cuts
    // against the character lengths. 4096 takes many characters at a time, with few cuts between
    // them.
    for (const qsizetype piece : { 1, 2, 3, 5, 4096 })
        QCOMPARE(decodeTextInPieces(bytes, piece), expected);
}

QTEST_APPLESS_MAIN(tst_TextDecoding)
#include "tst_textdecoding.moc"
