#include "testing/testpipe.h"
#include "text/pipedtext.h"

#include <QTest>

#include <csignal>
#include <thread>

// The text piped to a program, read from a pipe of the test's own as the standard input.
class tst_PipedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readToItsEnd_data();
    void readToItsEnd();
    void limit_data();
    void limit();
    void cancelledWhileTheWriterWaits();
    void brokenDescriptorFails();
};

namespace {

// Reads what a writer on another thread writes and then closes, as a program before ours in a
// pipeline does.
LoadResult readWritten(const QByteArray &bytes, qsizetype limit = UNSIZED_TEXT_LIMIT_BYTES)
{
    TestPipe pipe;
    std::thread writer([&pipe, &bytes] {
        pipe.write(bytes);
        pipe.closeWriteEnd();
    });
    const CancelFlag wanted = false;
    LoadResult read = readPipedText(pipe.readEnd(), wanted, oneAfterAnother, limit);
    // A reader that stops early leaves the writer with nowhere to write.
    pipe.closeReadEnd();
    writer.join();
    return read;
}

} // namespace

void tst_PipedText::initTestCase()
{
    // A writer whose reader stopped is told so by write(), not killed.
    std::signal(SIGPIPE, SIG_IGN);
}

void tst_PipedText::readToItsEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("a line") << QByteArray("one two\n") << "one two\n";
    QTest::newRow("nothing: an empty text") << QByteArray() << "";
    QTest::newRow("decoded as a file is: UTF-8, a stray byte as Windows-1252")
        << QByteArray("caf\xC3\xA9 \x93quoted\x94") << "caf\u00E9 \u201Cquoted\u201D";
    QTest::newRow("UTF-16 by its mark") << QByteArray("\xFF\xFEh\0i\0", 6) << "hi";
    // Many times what a pipe holds, so that the writer waits for the reader again and again.
    QTest::newRow("far more than a pipe holds")
        << QByteArray("a few words. ").repeated(200'000)
        << QString::fromLatin1(QByteArray("a few words. ").repeated(200'000));
}

void tst_PipedText::readToItsEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    const LoadResult read = readWritten(bytes);
    QVERIFY2(read.isLoaded(), qPrintable(read.message()));
    QCOMPARE(read.text(), text);
}

void tst_PipedText::limit_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<bool>("loaded");

    constexpr qsizetype oneMb = qsizetype(1) << 20;
    QTest::newRow("up to the limit: read") << oneMb << true;
    QTest::newRow("a byte past it: refused") << oneMb + 1 << false;
    QTest::newRow("far past it: refused") << 3 * oneMb << false;
}

void tst_PipedText::limit()
{
    QFETCH(qsizetype, bytes);
    QFETCH(bool, loaded);

    const LoadResult read = readWritten(QByteArray(bytes, 'x'), qsizetype(1) << 20);
    QCOMPARE(read.isLoaded(), loaded);
    if (loaded) {
        QCOMPARE(read.text().size(), bytes);
    } else {
        QCOMPARE(read.status(), LoadResult::Status::Failed);
        QCOMPARE(read.message(),
            QStringLiteral("Cannot load the standard input's text: it tells no size and goes on "
                           "past 1 MB, the most read of such a text."));
    }
}

void tst_PipedText::cancelledWhileTheWriterWaits()
{
    // The writer has written a little and goes on neither writing nor closing: only the cancel
    // can end the read, and it must, whether it comes before the first wait or during one.
    TestPipe pipe;
    QVERIFY(pipe.write("the beginning of a long text"));
    CancelFlag cancel = false;
    LoadResult read;
    std::thread reader([&] { read = readPipedText(pipe.readEnd(), cancel, oneAfterAnother); });
    cancel = true;
    reader.join();
    QCOMPARE(read.status(), LoadResult::Status::Cancelled);
}

void tst_PipedText::brokenDescriptorFails()
{
    int closed = -1;
    {
        const TestPipe pipe;
        closed = pipe.readEnd();
    }
    const CancelFlag wanted = false;
    const LoadResult read = readPipedText(closed, wanted, oneAfterAnother);
    QCOMPARE(read.status(), LoadResult::Status::Failed);
    QCOMPARE(
        read.message(), QStringLiteral("Cannot read the standard input: Bad file descriptor."));
}

QTEST_APPLESS_MAIN(tst_PipedText)
#include "tst_pipedtext.moc"
