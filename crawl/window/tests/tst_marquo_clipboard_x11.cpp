#include "frmmarquo.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/xdriver.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace widgetchecks;

// The Marquo window in a real X server, Ctrl+Shift+V pressed through it as a user does
// (xdotool), with the clipboard held by another program: xclip, which answers, or
// clipboardholder (CLIPBOARD_HOLDER), which holds it and never answers, or leaves it with no
// owner; and text dragged from another program (dragsource) and dropped on it.
class tst_MarquoClipboardX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pastedFromAnotherProgram_data();
    void pastedFromAnotherProgram();
    void textDroppedFromAnotherProgram_data();
    void textDroppedFromAnotherProgram();

private:
    QTemporaryDir m_config;
};

namespace {

// The program that holds the clipboard for a row, ended with it.
class Holder
{
public:
    ~Holder()
    {
        m_process.closeWriteChannel();
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    // xclip, serving `bytes` as `type` until another program takes the clipboard.
    bool serve(const QByteArray &type, const QByteArray &bytes)
    {
        m_process.start(QStringLiteral("xclip"),
            { QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                QStringLiteral("-target"), QString::fromLatin1(type) });
        if (!m_process.waitForStarted(10000) || m_process.write(bytes) != bytes.size())
            return false;
        m_process.closeWriteChannel();
        // Ready once another program asking gets its kinds of data, the one served among them.
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            QProcess ask;
            ask.start(QStringLiteral("xclip"),
                { QStringLiteral("-out"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                    QStringLiteral("-target"), QStringLiteral("TARGETS") });
            if (ask.waitForFinished(5000) && ask.readAllStandardOutput().contains(type))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // clipboardholder in `mode`, "silent" or "nobody".
    bool hold(const QString &mode)
    {
        m_process.start(qEnvironmentVariable("CLIPBOARD_HOLDER"), { mode });
        return m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000)
            && m_process.readAllStandardOutput().startsWith("ready");
    }

private:
    QProcess m_process;
};

} // namespace

void tst_MarquoClipboardX11::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_config.path() + QStringLiteral("/state")));
}

void tst_MarquoClipboardX11::pastedFromAnotherProgram_data()
{
    QTest::addColumn<QString>("holder"); // "xclip", "silent" or "nobody"
    QTest::addColumn<QByteArray>("type"); // what xclip serves
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // loaded; null when nothing is
    QTest::addColumn<QString>("told"); // what a screen reader is told, or the message

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QString none;
    QTest::newRow("plain text") << "xclip" << QByteArray("UTF8_STRING")
                                << QByteArray("caf\xC3\xA9 au lait, twice")
                                << "caf\u00E9 au lait, twice"
                                << "Loaded the clipboard's text, 4 words";
    // Far more than one answer carries: handed over in pieces.
    const QByteArray longText = QByteArray(QByteArray(6000, 'x') + ' ').repeated(500);
    QTest::newRow("a long text, in pieces")
        << "xclip" << QByteArray("UTF8_STRING") << longText << QString::fromLatin1(longText)
        << "Loaded the clipboard's text, 500 words";
    QTest::newRow("a web page alone: its text")
        << "xclip" << QByteArray("text/html")
        << QByteArray("<p>caf\xC3\xA9 <i>au lait</i></p><style>p { color: red }</style>")
        << "caf\u00E9 au lait"
        << "Loaded the clipboard's text, 3 words";
    QTest::newRow("a picture alone: told") << "xclip" << QByteArray("image/png") << png << none
                                           << "The clipboard holds a picture, not a text to read.";
    QTest::newRow("no owner: told") << "nobody" << QByteArray() << QByteArray() << none
                                    << "The clipboard is empty: there is no text on it to read.";
    QTest::newRow("an owner that never answers: told, not waited for")
        << "silent" << QByteArray() << QByteArray() << none
        << "The program that holds the clipboard does not answer. Copy the text again, and then "
           "paste it here.";
}

void tst_MarquoClipboardX11::pastedFromAnotherProgram()
{
    QFETCH(QString, holder);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, told);

    const ModalWatchdog watchdog;
    Holder owner;
    if (holder == QLatin1String("xclip"))
        QVERIFY(owner.serve(type, bytes));
    else
        QVERIFY(owner.hold(holder));

    frmmarquo window;
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList messages;
    if (text.isNull())
        whenModalOpens<QMessageBox>([&messages](QMessageBox *box) {
            messages.append(box->text());
            box->accept();
        });
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+shift+v") }));
    if (text.isNull()) {
        QTRY_COMPARE_WITH_TIMEOUT(messages, QStringList { told }, 15000);
        QCOMPARE(window.controller().fileText().length(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(window.controller().fileText().string(), text, 15000);
        QCOMPARE(window.lastAnnouncement(), told);
    }
    // Ctrl+Shift+V types nothing into the crawl box.
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txttext"))->text(), QString());
}

void tst_MarquoClipboardX11::textDroppedFromAnotherProgram_data()
{
    QTest::addColumn<bool>("onBox");
    QTest::newRow("outside the box: read as the dropped text") << false;
    QTest::newRow("on the box: typed there") << true;
}

void tst_MarquoClipboardX11::textDroppedFromAnotherProgram()
{
    QFETCH(bool, onBox);

    const ModalWatchdog watchdog;
    frmmarquo window;
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
    // The middle of the crawl box, or the bare window below it.
    const QPoint at = onBox ? box->mapToGlobal(box->rect().center())
                            : window.centralWidget()->mapToGlobal(
                                QPoint(box->x() + box->width() / 2, box->y() + 3 * box->height()));
    QCOMPARE(QApplication::widgetAt(at) == box, onBox);
    xdriver::DragSource source(
        { QUrl(QStringLiteral("text:dropped from elsewhere")) }, QPoint(1100, 600));
    QVERIFY(source.ready());
    const xdriver::DragWatch watch(onBox ? static_cast<QWidget *>(box) : &window);
    QCOMPARE(
        source.dropAt(at, [&watch] { return watch.moves() > 0; }), QStringLiteral("dropped copy"));
    if (onBox) {
        QTRY_COMPARE(box->text(), QStringLiteral("dropped from elsewhere"));
        QCOMPARE(window.controller().fileText().length(), 0);
    } else {
        QTRY_COMPARE(
            window.controller().fileText().string(), QStringLiteral("dropped from elsewhere"));
        QCOMPARE(window.lastAnnouncement(), QStringLiteral("Loaded the dropped text, 3 words"));
        QCOMPARE(box->text(), QString());
    }
}

QTEST_MAIN(tst_MarquoClipboardX11)
#include "tst_marquo_clipboard_x11.moc"
