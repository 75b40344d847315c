#include "testing/tempfiles.h"
#include "text/preparedtext.h"
#include "text/textdecoding.h"

#include <QTest>

// What each program makes of a file, made in pieces side by side, against the same made whole.
class tst_PreparedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capitalsInPieces_data();
    void capitalsInPieces();
    void capitalsOfAFileInBlocks_data() { capitalsInPieces_data(); }
    void capitalsOfAFileInBlocks();
    void countedTextOfAFile();
    void cancelledAnywhereIsNeverLoaded_data();
    void cancelledAnywhereIsNeverLoaded();
};

void tst_PreparedText::capitalsInPieces_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    // Each text sets what the locale's rules look at right before or after a line feed, where
    // the pieces are cut.
    QTest::newRow("German: ß becomes SS, longer than the piece it came in")
        << "de_DE" << QStringLiteral("stra\u00DFe\n\u00DF\nma\u00DFe\u00DF\n\u00DF");
    QTest::newRow("Turkish: i takes its dot")
        << "tr_TR" << QStringLiteral("i\ni\u0131\nbir iki\ni");
    QTest::newRow("Greek: accents go, and a dialytika comes where they were")
        << "el_GR"
        << QStringLiteral("\u03AC\u03B9\n\u03AC\n\u03B9\u03BD\u03B1\u03AF\n\u0390\u03CC\u03C4\u03B9"
                          "\n\u03B1\u03CA");
    QTest::newRow("Lithuanian: the dot over i goes")
        << "lt_LT" << QStringLiteral("i\u0307\ni\n\u0307i\u0307x\nj\u0307");
    QTest::newRow("letters that become two or three")
        << "en_US" << QStringLiteral("\u0149\n\u01F0\u0390\n\u1E96\nfi\uFB01\n");
    QTest::newRow("Windows line ends and marks after a line feed")
        << "el_GR" << QStringLiteral("\u03AC\r\n\u0301\u03B1\r\n\r\n\u03B9\u0308");
}

void tst_PreparedText::capitalsInPieces()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    const QLocale l(locale);
    const QString whole = l.toUpper(text);
    for (qsizetype units = 1; units <= text.size() + 1; ++units)
        QCOMPARE(capitalsOf(text, l, units, oneAfterAnother), whole);
}

void tst_PreparedText::capitalsOfAFileInBlocks()
{
    // The capitals are made a block at a time as the file is read, a block's end anywhere in a
    // line, a character or a line end.
    QFETCH(QString, locale);
    QFETCH(QString, text);
    const QLocale l(locale);
    TempFiles files;
    const QByteArray bytes = text.repeated(3).toUtf8();
    const QString path = files.write(QStringLiteral("text.txt"), bytes);
    const QString whole = l.toUpper(decodeText(bytes));
    const CancelFlag wanted = false;
    for (qsizetype block = 8; block <= bytes.size() + 8; ++block) {
        PreparedText capitals = readCapitals(path, l, wanted, oneAfterAnother, block);
        QVERIFY(capitals.isLoaded());
        QCOMPARE(capitals.text().string(), whole);
    }
}

void tst_PreparedText::countedTextOfAFile()
{
    TempFiles files;
    const QString path = files.write(QStringLiteral("text.txt"), "one two\nthree  four\r\n");
    const CancelFlag wanted = false;
    PreparedText counted = readCountedText(path, wanted, oneAfterAnother);
    QVERIFY(counted.isLoaded());
    QCOMPARE(counted.text().wordCount(), 4);
    QCOMPARE(counted.text().length(), 20);
    // A cancel before the first read: nothing is made.
    const CancelFlag cancelled = true;
    QCOMPARE(readCountedText(path, cancelled, oneAfterAnother).status(),
        PreparedText::Status::Cancelled);
}

void tst_PreparedText::cancelledAnywhereIsNeverLoaded_data()
{
    QTest::addColumn<bool>("capitals");
    QTest::newRow("counted text") << false;
    QTest::newRow("capitals, in blocks") << true;
}

void tst_PreparedText::cancelledAnywhereIsNeverLoaded()
{
    // The cancel comes in each walk through pieces in turn: the decoding of every block, the
    // capitals made of it and put in place, the last block's, and the indexing after them.
    QFETCH(bool, capitals);
    TempFiles files;
    const QString path
        = files.write(QStringLiteral("text.txt"), QByteArray("stra\u00C3\u009Fe\n").repeated(40));
    const auto prepare = [&](const CancelFlag &cancel, const ParallelFor &parallelFor) {
        return capitals
            ? readCapitals(path, QLocale(QStringLiteral("de_DE")), cancel, parallelFor, 64)
            : readCountedText(path, cancel, parallelFor);
    };
    int walks = 0;
    const ParallelFor counting = [&](qsizetype count, const std::function<void(qsizetype)> &job) {
        ++walks;
        oneAfterAnother(count, job);
    };
    const CancelFlag wanted = false;
    QVERIFY(prepare(wanted, counting).isLoaded());
    QVERIFY(walks >= (capitals ? 6 : 2));
    for (int at = 1; at <= walks; ++at) {
        CancelFlag cancel = false;
        int walk = 0;
        const ParallelFor cancelling
            = [&](qsizetype count, const std::function<void(qsizetype)> &job) {
                  if (++walk == at)
                      cancel = true;
                  oneAfterAnother(count, job);
              };
        const PreparedText outcome = prepare(cancel, cancelling);
        QVERIFY2(outcome.status() == PreparedText::Status::Cancelled,
            qPrintable(QStringLiteral("cancelled in walk %1 of %2").arg(at).arg(walks)));
    }
}

QTEST_APPLESS_MAIN(tst_PreparedText)
#include "tst_preparedtext.moc"
