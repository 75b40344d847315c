#pragma once

#include "testing/documents.h"
#include "testing/icudecoding.h"
#include "testing/tempfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Files a user may choose that are not plain text files, made in a TempFiles folder, and the
// ways a chosen file can change before it is opened. Shared by the loader's tests and the
// windows' tests, which go through the real file dialog.
namespace hostile {

// Bytes that no text editor wrote: every value, in no order, the same on every run.
inline QByteArray binaryBytes(qsizetype size)
{
    QRandomGenerator random(1234);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Creates the thing named by `kind` in `files` and returns its path:
//   "folder", "FIFO" (no writer), "device" (/dev/zero), "broken link", "link loop",
//   "link to FIFO", "through a file" (a path that treats a file as a folder),
//   "name too long", "folder name too long" (a short name in a folder whose name is too long).
inline QString makeSpecial(const TempFiles &files, const QString &kind)
{
    const auto native = [](const QString &path) {
        return QFile::encodeName(path);
    };
    if (kind == QLatin1String("folder")) {
        const QString path = files.path(QStringLiteral("docs"));
        QDir().mkdir(path);
        return path;
    }
    if (kind == QLatin1String("FIFO")) {
        const QString path = files.path(QStringLiteral("pipe.txt"));
        ::mkfifo(native(path).constData(), 0600);
        return path;
    }
    if (kind == QLatin1String("device"))
        return QStringLiteral("/dev/zero");
    if (kind == QLatin1String("broken link")) {
        const QString path = files.path(QStringLiteral("link.txt"));
        QFile::link(files.path(QStringLiteral("gone.txt")), path);
        return path;
    }
    if (kind == QLatin1String("link loop")) {
        const QString path = files.path(QStringLiteral("loop.txt"));
        QFile::link(path, path);
        return path;
    }
    if (kind == QLatin1String("link to FIFO")) {
        const QString path = files.path(QStringLiteral("fifo-link.txt"));
        QFile::link(makeSpecial(files, QStringLiteral("FIFO")), path);
        return path;
    }
    if (kind == QLatin1String("through a file"))
        return files.write(QStringLiteral("plain.txt"), "x") + QStringLiteral("/inside.txt");
    if (kind == QLatin1String("name too long"))
        return files.path(QString(300, QLatin1Char('n')) + QStringLiteral(".txt"));
    if (kind == QLatin1String("folder name too long"))
        return files.path(QString(300, QLatin1Char('n')) + QStringLiteral("/notes.txt"));
    qFatal("unknown kind of file");
}

// While it lives, this thread opens files as an unprivileged user would. A test run as root
// reads files whatever their permissions; here the thread's file-system user and group become
// "nobody", which also drops its privilege to pass over permissions, until the guard goes.
// Other threads and the rest of the process are unchanged.
class AccessAsNobody
{
public:
    AccessAsNobody()
    {
        if (::geteuid() != 0)
            return;
        m_gid = ::setfsgid(kNobody);
        m_uid = ::setfsuid(kNobody);
        m_changed = true;
    }
    ~AccessAsNobody()
    {
        if (!m_changed)
            return;
        ::setfsuid(m_uid);
        ::setfsgid(m_gid);
    }
    AccessAsNobody(const AccessAsNobody &) = delete;
    AccessAsNobody &operator=(const AccessAsNobody &) = delete;

private:
    static constexpr unsigned kNobody = 65534;
    bool m_changed = false;
    int m_uid = 0;
    int m_gid = 0;
};

// Changes the file at `path` as `how` says, the way a file can change between the moment it
// was chosen and the moment it is opened:
//   "removed", "made unreadable", "emptied", "replaced by a folder", "replaced by a FIFO",
//   "replaced by a link to a device".
// "made unreadable" also lets other users through the file's folder, so that opening it is
// refused for the file's own sake; to mean anything to a test run as root, the opening must
// happen under an AccessAsNobody.
inline void change(const QString &path, const QString &how)
{
    const QByteArray native = QFile::encodeName(path);
    if (how == QLatin1String("made unreadable")) {
        ::chmod(native.constData(), 0);
        ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0711);
        return;
    }
    if (how == QLatin1String("emptied")) {
        if (::truncate(native.constData(), 0) != 0)
            qFatal("cannot empty a test file");
        return;
    }
    ::unlink(native.constData());
    if (how == QLatin1String("replaced by a folder"))
        ::mkdir(native.constData(), 0700);
    else if (how == QLatin1String("replaced by a FIFO"))
        ::mkfifo(native.constData(), 0600);
    else if (how == QLatin1String("replaced by a link to a device")) {
        if (::symlink("/dev/zero", native.constData()) != 0)
            qFatal("cannot link a test file to a device");
    } else if (how != QLatin1String("removed"))
        qFatal("unknown change of a file");
}

// While it lives, a writer waits at the FIFO `path` and counts the readers that open it: a
// program that opens the FIFO to read it is found out, and gets an empty file rather than
// waiting for good. The writer holds on to the FIFO itself, not its name, so that a file put in
// its place does not leave it waiting. Give it a FIFO that no one else writes to.
class FifoReaders
{
public:
    explicit FifoReaders(const QString &path)
        : m_fifo(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC)),
          m_reopen("/proc/self/fd/" + QByteArray::number(m_fifo)),
          m_writer([this] { serve(); })
    {
        QVERIFY2(m_fifo >= 0, "the FIFO is not there");
    }
    ~FifoReaders()
    {
        m_done = true;
        // Lets the writer's open go through, if it still waits.
        const int fd = ::open(m_reopen.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
        if (m_fifo >= 0)
            ::close(m_fifo);
    }
    FifoReaders(const FifoReaders &) = delete;
    FifoReaders &operator=(const FifoReaders &) = delete;

    int count() const { return m_count; }

private:
    void serve()
    {
        for (;;) {
            const int fd = ::open(m_reopen.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 && errno == EINTR)
                continue;
            if (fd >= 0)
                ::close(fd);
            if (m_done || fd < 0)
                return;
            ++m_count;
        }
    }

    int m_fifo;
    QByteArray m_reopen;
    std::atomic<bool> m_done = false;
    std::atomic<int> m_count = 0;
    std::thread m_writer;
};

// A zip archive of `parts` as bytes, made in a folder of its own.
inline QByteArray zipBytes(const documents::Parts &parts)
{
    TempFiles files;
    const QString path = files.path(QStringLiteral("made.zip"));
    documents::writeZip(path, parts);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read a test archive back");
    return in.readAll();
}

// The rows of a table of files chosen through a window's real file dialog, with the columns
//   kind   "file" (a file holding `bytes`, named `name`), one of makeSpecial's kinds, or one
//          of change's ways (the file holding `bytes` changes that way once it is chosen);
//   name, bytes;
//   text   what the window's controller then holds, a null string when nothing was loaded;
//   told   the messages the user sees meanwhile, in order, from the dialog or the window.
inline void addWindowRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("told");

    const auto file = [](const char *row, const QString &name, const QByteArray &bytes,
                          const QString &text) {
        QTest::newRow(row) << QStringLiteral("file") << name << bytes << text << QStringList();
    };
    file("empty", QStringLiteral("empty.txt"), QByteArray(), QStringLiteral(""));
    file("one byte", QStringLiteral("one.txt"), "x", QStringLiteral("x"));
    file("only a UTF-8 mark", QStringLiteral("mark8.txt"), "\xEF\xBB\xBF", QStringLiteral(""));
    file("only a UTF-16 mark", QStringLiteral("mark16.txt"), "\xFF\xFE", QStringLiteral(""));
    file("invalid UTF-8", QStringLiteral("invalid.txt"), "\x93hi\x94 \xC0\xAF \xFF",
        QStringLiteral("\u201Chi\u201D \u00C0\u00AF \u00FF"));
    file("UTF-8 cut short: only the cut character changes", QStringLiteral("cut.txt"),
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D\n\xE2\x82",
        QStringLiteral("Gr\u00FC\u00DFe \u2013 \u201Cq\u201D\n\u00E2\u201A"));
    file("UTF-16 with lone surrogates", QStringLiteral("lone.txt"),
        QByteArray("\xFF\xFE\x00\xDC"
                   "a\x00\x00\xD8",
            8),
        QString(QChar(0xDC00)) + QLatin1Char('a') + QChar(0xD800));
    file("NUL bytes", QStringLiteral("nul.txt"), QByteArray("a\0b \0\0c", 7),
        QString::fromLatin1("a\0b \0\0c", 7));
    const QByteArray binary = binaryBytes(64 * 1024);
    file("binary", QStringLiteral("blob.bin"), binary, referenceDecoding(binary));
    // One character of 20,000 combining marks: one character a box must show in one piece.
    const QString marks = QStringLiteral("a") + QString(20000, QChar(0x0301));
    file("one character with 20,000 accents", QStringLiteral("accents.txt"), marks.toUtf8(), marks);
    // A page of such characters, 190 of them, each under 10,000 accents: 3.8 MB.
    QString page;
    for (int i = 0; i < 190; ++i)
        page += QLatin1Char('a') + QString(10000, QChar(0x0301));
    file("a page of characters with 10,000 accents each", QStringLiteral("zalgo.txt"),
        page.toUtf8(), page);
    file("a name with spaces and non-ASCII letters",
        QStringLiteral("Gr\u00FC\u00DFe an \u00E0 \u00E9t\u00E9 \u65E5\u672C.txt"), "hi",
        QStringLiteral("hi"));

    file("a book", QStringLiteral("book.epub"),
        zipBytes(documents::epubParts("Title", "Author",
            { documents::Chapter("a.xhtml", documents::xhtml("a", "<p>Once upon a time</p>")) })),
        QStringLiteral("Title\nAuthor\n\nOnce upon a time"));
    const auto refusedFile = [](const char *row, const QString &name, const QByteArray &bytes,
                                 const QString &why) {
        QTest::newRow(row) << QStringLiteral("file") << name << bytes << QString()
                           << QStringList {
                                  QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(name, why)
                              };
    };
    refusedFile("a PDF of pictures", QStringLiteral("scan.pdf"),
        documents::pdfOf({ {} }, documents::PdfKind::Pictures),
        QStringLiteral("its pages are pictures with no text layer, so there is no text to read"));
    documents::Parts bomb = documents::odtParts("<text:p>x</text:p>");
    bomb[2].bytes += QByteArray(4 << 20, ' ');
    refusedFile("a zip bomb", QStringLiteral("bomb.odt"), zipBytes(bomb),
        QStringLiteral("its part \u201ccontent.xml\u201d inflates to more than 100 times its "
                       "size (a zip bomb)"));

    const auto special = [](const char *row, const char *kind, const QStringList &told) {
        QTest::newRow(row) << QString::fromLatin1(kind) << QString() << QByteArray() << QString()
                           << told;
    };
    const auto cannotOpen = [](const char *name, const char *why) {
        return QStringLiteral("Cannot open \u201c%1\u201d: %2.")
            .arg(QLatin1String(name), QLatin1String(why));
    };
    special("a folder: the dialog opens it", "folder", {});
    special(
        "a FIFO without a writer", "FIFO", { cannotOpen("pipe.txt", "it is not a regular file") });
    special("a character device", "device", { cannotOpen("zero", "it is not a regular file") });
    special("a broken link: the dialog finds no file", "broken link",
        { QStringLiteral("link.txt\nFile not found.\nCheck the file name and try again.") });
    special("a link to itself: the dialog gives the system's reason", "link loop",
        { cannotOpen("loop.txt", "Too many levels of symbolic links") });
    // Qt's dialog takes no name longer than the system does, but a folder's name in the path.
    special("a folder's name too long: the dialog gives the system's reason",
        "folder name too long", { cannotOpen("notes.txt", "File name too long") });

    const auto changed = [](const char *row, const char *how, const QStringList &told) {
        QTest::newRow(row) << QString::fromLatin1(how) << QStringLiteral("story.txt")
                           << QByteArray("Once upon a time") << QString() << told;
    };
    changed(
        "removed once chosen", "removed", { cannotOpen("story.txt", "No such file or directory") });
    changed("made unreadable once chosen", "made unreadable",
        { cannotOpen("story.txt", "Permission denied") });
}

// The rows of a table of documents built to harm the program that reads them, with the columns
//   name, bytes  the file;
//   message      the sentence its load fails with, or empty when it loads;
//   text         what it loads as, when it loads.
inline void addDocumentRows()
{
    using namespace documents;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    const auto refused = [](const char *row, const char *name, const QByteArray &bytes,
                             const QString &why) {
        QTest::newRow(row)
            << QString::fromUtf8(name) << bytes
            << QStringLiteral("Cannot open \u201c%1\u201d: %2.").arg(QString::fromUtf8(name), why)
            << QString();
    };
    const auto loads
        = [](const char *row, const char *name, const QByteArray &bytes, const QString &text) {
              QTest::newRow(row) << QString::fromUtf8(name) << bytes << QString() << text;
          };

    // 20 MB of zeros deflate to some 20 kB: a thousand times.
    Parts bomb = odtParts("<text:p>x</text:p>");
    bomb[2].bytes += QByteArray(20 << 20, '\0');
    refused("a zip bomb", "bomb.odt", zipBytes(bomb),
        QStringLiteral("its part \u201ccontent.xml\u201d inflates to more than 100 times its size "
                       "(a zip bomb)"));
    Parts large = docxParts(wordParagraph("x"));
    large[2].bytes += QByteArray((64 << 20) + 1, 'x');
    large[2].stored = true;
    refused("a part larger than the most read of one", "large.docx", zipBytes(large),
        QStringLiteral("its part \u201cword/document.xml\u201d is larger than 64 MB, the most "
                       "read of one part"));
    Parts many = odtParts("<text:p>x</text:p>");
    for (int i = 0; i < 10000; ++i)
        many.append(Part("p/" + QByteArray::number(i), "x", true));
    refused("too many parts", "many.odt", zipBytes(many),
        QStringLiteral("it has more than 10,000 parts, the most read of an archive"));
    Parts escape = epubParts("T", {}, {});
    escape[2].bytes.replace("<manifest></manifest><spine></spine>",
        "<manifest><item id=\"e\" href=\"../../evil.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "</manifest><spine><itemref idref=\"e\"/></spine>");
    escape.append(Part("../evil.xhtml", xhtml("e", "<p>escaped</p>")));
    refused("a part named with ../", "escape.epub", zipBytes(escape),
        QStringLiteral("its chapter \u201c../../evil.xhtml\u201d lies outside the book"));
    Parts missing = epubParts("T", {}, { Chapter("one.xhtml", xhtml("1", "<p>one</p>")) });
    missing[2].bytes.replace("</manifest>",
        "<item id=\"g\" href=\"gone.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>");
    missing[2].bytes.replace("</spine>", "<itemref idref=\"g\"/></spine>");
    refused("an EPUB whose spine names a missing chapter", "missing.epub", zipBytes(missing),
        QStringLiteral("its part \u201cOEBPS/gone.xhtml\u201d is missing"));

    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>";
    Parts laughing = odtParts({});
    laughing[2].bytes = laughs
        + "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
          "<office:text><text:p>Ha &lol9;</text:p></office:text></office:body>"
          "</office:document-content>";
    refused("XML with a billion laughs: refused, never expanded", "laughs.odt", zipBytes(laughing),
        QStringLiteral("its part \u201ccontent.xml\u201d is damaged"));

    loads("a PDF with a broken cross-reference table", "xref.pdf",
        pdfOf({ { "Rebuilt." } }, PdfKind::Text, true), QStringLiteral("Rebuilt."));

    const auto cut = [](const QByteArray &bytes) {
        return bytes.first(bytes.size() / 2);
    };
    const QByteArray book
        = zipBytes(epubParts("T", {}, { Chapter("one.xhtml", xhtml("1", "<p>one</p>")) }));
    refused("a truncated EPUB", "cut.epub", cut(book),
        QStringLiteral("it is damaged or not a zip archive"));
    refused("a truncated ODT", "cut.odt", cut(zipBytes(odtParts("<text:p>x</text:p>"))),
        QStringLiteral("it is damaged or not a zip archive"));
    refused("a truncated DOCX", "cut.docx", cut(zipBytes(docxParts(wordParagraph("x")))),
        QStringLiteral("it is damaged or not a zip archive"));
    QList<QList<QByteArray>> pages;
    for (int i = 0; i < 20; ++i)
        pages.append({ "Page " + QByteArray::number(i + 1) });
    refused("a truncated PDF", "cut.pdf", cut(pdfOf(pages)),
        QStringLiteral("it is cut short: its end is missing"));
    refused("a PDF that is only its header", "header.pdf", "%PDF-1.4\n%%EOF\n",
        QStringLiteral("it is damaged or not a PDF document"));
    // Text formats have no end to miss: what there is is read.
    loads("a truncated HTML page", "cut.html", "<html><body><p>Half a para",
        QStringLiteral("Half a para"));
    loads("a truncated Markdown file", "cut.md", "# Head\n\n[a link](http://exa",
        QStringLiteral("Head\n[a link](http://exa"));
    // A part whose bytes do not match their check sum.
    Parts spoilt = odtParts("<text:p>Some words to spoil</text:p>");
    spoilt[2].stored = true;
    QByteArray damaged = zipBytes(spoilt);
    damaged[damaged.indexOf("Some words")] = 'Z';
    refused("a part that fails its check sum", "crc.odt", damaged,
        QStringLiteral("its part \u201ccontent.xml\u201d is damaged"));
}

} // namespace hostile
