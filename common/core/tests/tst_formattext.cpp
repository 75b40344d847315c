/*
 * Builds small documents of each supported format in memory, writes them to temporary files and
 * compares what the readers return with the exact text expected. One table of documents serves two
 * tests: the format reader called directly, and the two whole loads, counted text and capitals,
 * run over several threads. Other tests cover how name and first bytes choose a format, the
 * messages for documents that cannot be read, text that has no file, and cancelling. Hostile
 * documents must in addition leave nothing behind on disk, and external entities must not bring in
 * another file's content.
 */
#include "formats/formattext.h"
#include "testing/documents.h"
#include "testing/hostilefiles.h"
#include "testing/tempfiles.h"
#include "text/preparedtext.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <QUrl>

#include <thread>
#include <vector>

using namespace documents;

// Each format a reader may open, made here from its parts, against the text a reader should
// get of it; and how the format of a file is chosen.
class tst_FormatText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOfEachFormat_data();
    void textOfEachFormat();
    // Uses the same rows as textOfEachFormat, so the direct reader and the full loads are held to
    // the same text.
    void throughBothProgramsLoads_data() { textOfEachFormat_data(); }
    void throughBothProgramsLoads();
    void choiceOfFormat_data();
    void choiceOfFormat();
    void refusals_data();
    void refusals();
    void textHeldInMemory_data();
    void textHeldInMemory();
    // The rows come from the shared hostile files; they must bring the columns name, bytes,
    // message and text, which the test fetches.
    void hostileDocuments_data() { hostile::addDocumentRows(); }
    void hostileDocuments();
    void externalEntitiesAreNeverRead_data();
    void externalEntitiesAreNeverRead();
    void cancelStopsALoad_data();
    void cancelStopsALoad();
};

namespace {

using hostile::zipBytes;

// Makes one table row with a paragraph in each cell. The cells x and y are expected back as one
// line with two blanks between them.
QByteArray wordCells(const QList<QByteArray> &cells)
{
    QByteArray row = "<w:tr>";
    for (const QByteArray &cell : cells)
        row += "<w:tc><w:tcPr/>" + wordParagraph(cell) + "</w:tc>";
    return row + "</w:tr>";
}

} // namespace

// A row gives a file name, its bytes and the text a reader should see. The name matters because
// its extension takes part in choosing the format. Notes are numbered in the order they are
// called: the DOCX row calls id 7 first and id 3 second, and expects them as [1] and [2] at the
// end of the text.
void tst_FormatText::textOfEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // HTML
    QTest::newRow("HTML: blocks on lines, inline runs joined, white space made one")
        << "page.html"
        << QByteArray("<!DOCTYPE html><html><head><title>Tab title</title></head><body>"
                      "<h1>Heading</h1>\n<p>One   <b>bold</b>\n word.</p><div>Two<br>lines</div>"
                      "<ul><li>first</li><li>second</li></ul></body></html>")
        << QStringLiteral("Heading\nOne bold word.\nTwo\nlines\nfirst\nsecond");
    // Goes through the ways a page hides text: by element, by comment, by attribute and by style.
    // The odd capitals and blanks in `DISPLAY : none` must not matter, and `display:block` shows
    // that a display style by itself hides nothing.
    QTest::newRow("HTML: scripts, styles, comments and hidden text dropped")
        << "page.htm"
        << QByteArray("<html><head><style>p{color:red}</style><script>var x = 1;</script></head>"
                      "<body><p>Seen<!-- a comment --></p><script>alert('no')</script>"
                      "<p hidden>hidden</p><p aria-hidden=\"true\">aria</p>"
                      "<p style=\"color: red; DISPLAY : none\">styled away</p>"
                      "<p style=\"display:block\">shown</p><noscript>no script</noscript>"
                      "<template><p>template</p></template></body></html>")
        << QStringLiteral("Seen\nshown");
    // Covers named, decimal and hexadecimal references: &#232; is U+00E8 and &#x2013; is U+2013. A
    // no-break space stays one and is not merged into ordinary white space.
    QTest::newRow("HTML: character references decoded")
        << "refs.html"
        << QByteArray("<p>caf&eacute; &amp; cr&#232;me &#x2013; &lt;tag&gt; a&nbsp;b</p>")
        << QStringLiteral("caf\u00E9 & cr\u00E8me \u2013 <tag> a\u00A0b");
    // Inside `pre` the two leading blanks and the line break survive, while table cells are joined
    // by two blanks and a paragraph in a cell adds no line of its own.
    QTest::newRow("HTML: a preformatted block keeps its lines, a table a row a line")
        << "pre.html"
        << QByteArray("<pre>  a  b\nc</pre><table><tr><th>Name</th><th>Age</th></tr>"
                      "<tr><td><p>Ann</p></td><td>30</td></tr></table>")
        << QStringLiteral("  a  b\nc\nName  Age\nAnn  30");
    // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 and 0xE9 is an accented e. They would
    // not be valid UTF-8, so the text comes out right only if the declared charset is used.
    QTest::newRow("HTML: Windows-1252 by its charset meta")
        << "old.html"
        << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\"></head><body><p>\x93quoted\x94 caf\xE9</p></body>")
        << QStringLiteral("\u201Cquoted\u201D caf\u00E9");
    QTest::newRow("HTML: KOI8-R by its charset meta, decoded before the parser")
        << "ru.html" << QByteArray("<meta charset=\"koi8-r\"><p>\xF0\xD2\xC9\xD7\xC5\xD4</p>")
        << QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442");
    // The literal is split after \x9F because a hexadecimal escape takes in all hex digits that
    // follow, and the `e` of the word is one. Byte 0x80 does not fit UTF-8 there and is read as
    // the euro sign, while the UTF-8 pairs before it stay as they are.
    QTest::newRow("HTML: no charset: UTF-8, a stray byte as Windows-1252")
        << "mixed.html"
        << QByteArray("<p>Gr\xC3\xBC\xC3\x9F"
                      "e \x80</p>")
        << QStringLiteral("Gr\u00FC\u00DFe \u20AC");
    // The length is given because the bytes hold NULs: two for the little-endian mark and ten for
    // the five characters `<p>hi`.
    QTest::newRow("HTML: a UTF-16 mark")
        << "wide.html" << QByteArray("\xFF\xFE<\0p\0>\0h\0i\0", 12) << QStringLiteral("hi");
    // The charset stands in the XML declaration here, not in a meta element. The reference &#8211;
    // names a Unicode character, U+2013, whatever the encoding of the page.
    QTest::newRow("XHTML: Windows-1252 by its XML declaration")
        << "old.xhtml"
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><html><body><p>caf\xE9 "
                      "&#8211; \x93q\x94</p></body></html>")
        << QStringLiteral("caf\u00E9 \u2013 \u201Cq\u201D");
    QTest::newRow("XHTML: as a browser shows it")
        << "page.xhtml" << xhtml("T", "<p>Para <em>one</em></p><p>Para two</p>")
        << QStringLiteral("Para one\nPara two");

    // Markdown
    QTest::newRow("Markdown: the text without its markup")
        << "notes.md"
        << QByteArray(
               "# Title\n\nSome *emphasis* and **strong** and `code`,\na [link](http://x).\n\n"
               "- one\n- two\n\n> quoted\n\n```\nint x;\n  y\n```\n\n---\n\n&copy; &#65;\n")
        << QStringLiteral("Title\nSome emphasis and strong and code, a link.\none\ntwo\nquoted\n"
                          "int x;\n  y\n\u00A9 A");
    // The comment inside the raw HTML block is dropped and the tags around `html` vanish without
    // breaking the line.
    QTest::newRow("Markdown: a table a row a line, raw HTML as a browser shows it")
        << "table.markdown"
        << QByteArray("| a | b |\n|---|---|\n| 1 | 2 |\n\n<div>\n<!-- note -->\n<p>block</p>\n"
                      "</div>\n\ninline <span>html</span>\n")
        << QStringLiteral("a  b\n1  2\nblock\ninline html");

    // EPUB
    const QList<Chapter> chapters {
        { "nav.xhtml",
            xhtml("Contents", "<nav epub:type=\"toc\"><ol><li>Chapter list</li></ol></nav>"), false,
            "nav" },
        { "one.xhtml", xhtml("One", "<h1>Chapter One</h1><p>It was a dark&#160;night.</p>") },
        { "text/two.xhtml",
            xhtml("Two", "<h1>Chapter Two</h1><p>The end<script>x()</script>.</p>") },
    };
    // The spine names c2 before c1, so Chapter Two must come first although it is later in the
    // list. Title and author stand on lines of their own, with a blank line before each chapter.
    QTest::newRow("EPUB: title, author, chapters in spine order, no navigation list")
        << "book.epub"
        << zipBytes(epubParts(
               "A Book", "An Author", chapters, "<itemref idref=\"c2\"/><itemref idref=\"c1\"/>"))
        << QStringLiteral("A Book\nAn Author\n\nChapter Two\nThe end.\n\nChapter One\nIt was a "
                          "dark\u00A0night.");
    QList<Chapter> withNav = chapters;
    // With the navigation document in the spine its list is read like a chapter. As there is no
    // title or author, the text begins with it directly.
    withNav[0].inSpine = true;
    QTest::newRow("EPUB: the navigation document when the spine names it, no title given")
        << "nav.epub" << zipBytes(epubParts({}, {}, withNav))
        << QStringLiteral("Chapter list\n\nChapter One\nIt was a dark\u00A0night.\n\nChapter "
                          "Two\nThe end.");
    // XML itself knows five named entities, and neither &nbsp; nor &mdash; is among them. The
    // second chapter leaves `p`, `br` and `html` unclosed. Both chapters must still be read and
    // not refuse the book.
    QTest::newRow("EPUB: an HTML entity no DTD declares, a chapter not well formed")
        << "loose.epub"
        << zipBytes(epubParts("T", {},
               { { "a.xhtml", "<html><body><p>a&nbsp;b &mdash; c</p></body></html>" },
                   { "b.xhtml", "<html><body><p>unclosed<br>tags</body>" } }))
        << QStringLiteral("T\n\na\u00A0b \u2014 c\n\nunclosed\ntags");
    Parts obfuscated = epubParts("Fonts", {}, { { "a.xhtml", xhtml("a", "<p>Readable</p>") } });
    // The encryption list names a font and no chapter, so its mere presence must not make the book
    // count as locked. The DRM row in refusals_data() is the counterpart, with a chapter in the
    // list.
    obfuscated.append(Part("META-INF/encryption.xml",
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
        "Algorithm=\"http://www.idpf.org/2008/embedding\"/><enc:CipherData><enc:CipherReference "
        "URI=\"OEBPS/font.otf\"/></enc:CipherData></enc:EncryptedData></encryption>"));
    QTest::newRow("EPUB: obfuscated fonts alone are fine")
        << "fonts.epub" << zipBytes(obfuscated) << QStringLiteral("Fonts\n\nReadable");

    // ODT
    QTest::newRow("ODT: paragraphs, headings, spaces, a table, a footnote at the end")
        << "letter.odt"
        << zipBytes(odtParts(
               "<text:sequence-decls><text:sequence-decl text:name=\"x\"/></text:sequence-decls>"
               "<text:h text:outline-level=\"1\">Dear reader</text:h>"
               "<text:p>First<text:s text:c=\"3\"/>line<text:note text:note-class=\"footnote\">"
               "<text:note-citation>1</text:note-citation><text:note-body><text:p>A note."
               "</text:p></text:note-body></text:note> goes on.</text:p>"
               "<text:p>Second <text:span>span</text:span><text:line-break/>broken</text:p>"
               "<table:table><table:table-row><table:table-cell><text:p>a</text:p>"
               "</table:table-cell><table:table-cell><text:p>b</text:p><text:p>b2</text:p>"
               "</table:table-cell></table:table-row><table:table-row><table:table-cell>"
               "<text:p>c</text:p></table:table-cell><table:table-cell><text:p>d</text:p>"
               "</table:table-cell></table:table-row></table:table>"
               "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>"))
        << QStringLiteral("Dear reader\nFirst   line[1] goes on.\nSecond span\nbroken\na  b b2\nc  "
                          "d\nitem\n\n[1] A note.");

    // DOCX
    QTest::newRow("DOCX: runs, tabs, breaks, a table, footnotes numbered as called")
        << "report.docx"
        << zipBytes(docxParts(
               "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
               "<w:r><w:t>Hello </w:t></w:r>\n  <w:r><w:t>world</w:t></w:r>"
               "<w:r><w:footnoteReference w:id=\"7\"/></w:r></w:p>"
               "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r>"
               "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
               "<w:ins><w:r><w:t> added</w:t></w:r></w:ins></w:p>"
               "<w:tbl>"
                   + wordCells({ "x", "y" }) + wordCells({ "1", "2" })
                   + "</w:tbl><w:p><w:r><w:t>After</w:t></w:r><w:r><w:footnoteReference "
                     "w:id=\"3\"/></w:r></w:p>",
               "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r>"
               "</w:p></w:footnote><w:footnote w:id=\"3\"><w:p><w:r><w:footnoteRef/></w:r>"
               "<w:r><w:t xml:space=\"preserve\"> Second note.</w:t></w:r></w:p></w:footnote>"
               "<w:footnote w:id=\"7\"><w:p><w:r><w:t>First note.</w:t></w:r></w:p>"
               "</w:footnote>"))
        << QStringLiteral("Hello world[1]\na\tb\nc added\nx  y\n1  2\nAfter[2]\n\n[1] First "
                          "note.\n[2] Second note.");

    // PDF
    QTest::newRow("PDF: every page's lines in order, a blank line between pages")
        << "letter.pdf"
        << pdfOf({ { "Dear reader,", "this line ends in a hyph-", "enated word." },
               { "Second page (with parentheses)." } })
        << QStringLiteral("Dear reader,\nthis line ends in a hyph-\nenated word.\n\nSecond page "
                          "(with parentheses).");
    // The page draws its second column first: read in reading order, the broken word kept.
    QTest::newRow("PDF: reading order over drawing order, a line end's hyphen kept")
        << "columns.pdf"
        << pdfOfContents({ pdfLines({ "Right column comes", "second in reading." }, 320, 720)
               + pdfLines(
                   { "Left column is read", "first, its hyph-", "enated word kept." }, 72, 720) })
        << QStringLiteral(
               "Left column is read\nfirst, its hyph-\nenated word kept.\n\nRight column "
               "comes\nsecond in reading.");
    // The last argument asks for a file whose cross-reference table is damaged; the page's text
    // must still be found.
    QTest::newRow("PDF: a broken cross-reference table is rebuilt")
        << "broken.pdf" << pdfOf({ { "Still readable." } }, PdfKind::Text, true)
        << QStringLiteral("Still readable.");
}

void tst_FormatText::textOfEachFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TempFiles files;
    const QString path = files.write(name, bytes);
    // A flag that stays false, so the load runs to its end.
    const CancelFlag wanted = false;
    std::optional<LoadResult> read = readFormattedFile(path, wanted, oneAfterAnother);
    // An empty result means that the file was left to be read as plain text, so for these rows the
    // format was not recognised.
    QVERIFY2(read, "read as plain text");
    // Checked ahead of the text, so that a refused document shows its message and not just an
    // empty text.
    QVERIFY2(read->isLoaded(), qPrintable(read->message()));
    QCOMPARE(read->text(), text);
}

void tst_FormatText::throughBothProgramsLoads()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    TempFiles files;
    const QString path = files.write(name, bytes);
    const CancelFlag wanted = false;
    // Side by side, as the windows run them.
    const ForEach sideBySide = [](qsizetype count, const std::function<void(qsizetype)> &job) {
        // One thread for each piece, joined before the walk returns, because the reader goes on to
        // use what the pieces made. An exception leaving a job would end the test program, as
        // std::thread does not carry it over to the caller.
        std::vector<std::thread> threads;
        for (qsizetype i = 0; i < count; ++i)
            threads.emplace_back(job, i);
        for (std::thread &t : threads)
            t.join();
    };
    PreparedText counted = readCountedText(path, wanted, sideBySide);
    QVERIFY2(counted.isLoaded(), qPrintable(counted.message()));
    QCOMPARE(counted.text().string(), text);
    // The words were counted in pieces by several threads; the expected number comes from counting
    // the finished text in one go.
    QCOMPARE(
        counted.text().wordCount(), GraphemeText(text, GraphemeText::Words::Counted).wordCount());
    const QLocale locale(QStringLiteral("de_DE"));
    PreparedText capitals = readCapitals(path, locale, wanted, sideBySide);
    QVERIFY2(capitals.isLoaded(), qPrintable(capitals.message()));
    // The capitals, too, must equal those of the whole text made at once. Lengths can differ: the
    // sharp s in the mixed.html row becomes SS, one unit more than before.
    QCOMPARE(capitals.text().string(), locale.toUpper(text));
}

void tst_FormatText::choiceOfFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("format");

    // The length keeps the closing NUL in the array. The first four bytes are the signature of a
    // zip entry, which EPUB, ODT and DOCX files share.
    const QByteArray zip("PK\x03\x04\x14\x00", 6);
    const QByteArray pdf("%PDF-1.7\n");
    // The format travels as an int to fit the column, which spares the enum a registration with
    // Qt's type system.
    const auto row
        = [](const char *what, const char *name, const QByteArray &first, TextFormat format) {
              QTest::newRow(what) << QString::fromUtf8(name) << first << int(format);
          };
    row("EPUB: name and zip signature agree", "b.epub", zip, TextFormat::Epub);
    // For the zip formats and PDF the name alone is not enough: when the first bytes disagree, the
    // file is read as plain text.
    row("EPUB named, no zip signature: plain", "b.epub", "hello", TextFormat::Plain);
    row("ODT, capital extension", "L.ODT", zip, TextFormat::Odt);
    row("DOCX", "r.docx", zip, TextFormat::Docx);
    row("DOCX named, a PDF inside: plain", "r.docx", pdf, TextFormat::Plain);
    row("PDF", "a.pdf", pdf, TextFormat::Pdf);
    // Four bytes stand before the PDF signature here, so it has to be searched for and not
    // expected at offset 0.
    row("PDF after a few bytes of other matter", "a.pdf", "\r\n  " + pdf, TextFormat::Pdf);
    row("PDF named, text inside: plain", "a.pdf", "just text", TextFormat::Plain);
    // The bytes alone are not enough either: under a .txt name neither a PDF nor a zip is
    // unpacked.
    row("a PDF named .txt stays plain", "a.txt", pdf, TextFormat::Plain);
    row("a zip named .txt stays plain", "a.txt", zip, TextFormat::Plain);
    row("RTF stays raw", "a.rtf", "{\\rtf1 x}", TextFormat::Plain);
    row("a zip with another extension stays plain", "a.zip", zip, TextFormat::Plain);
    // HTML and Markdown have no signature to check, so the extension decides, even when the
    // content is plain words or empty.
    row("HTML by extension alone", "p.html", "plain words", TextFormat::Html);
    row("HTM", "p.HTM", {}, TextFormat::Html);
    row("XHTML", "p.xhtml", {}, TextFormat::Html);
    row("Markdown", "n.md", {}, TextFormat::Markdown);
    row("Markdown, long extension", "n.markdown", {}, TextFormat::Markdown);
    row("no extension", "README", pdf, TextFormat::Plain);
}

void tst_FormatText::choiceOfFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, first);
    QFETCH(int, format);
    // Needs no file, since formatOf() works from the name and the bytes it is given.
    QCOMPARE(int(formatOf(name, first)), format);
}

void tst_FormatText::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("a PDF locked with a password")
        << "locked.pdf" << pdfOf({ { "secret" } }, PdfKind::Locked)
        << QStringLiteral("Cannot open \u201clocked.pdf\u201d: it is locked with a password, so "
                          "its text cannot be read.");
    // Two pages without a line of text. An empty result would leave the reader puzzled, so the
    // load fails and says why.
    QTest::newRow("a PDF of pictures of pages")
        << "scan.pdf" << pdfOf({ {}, {} }, PdfKind::Pictures)
        << QStringLiteral("Cannot open \u201cscan.pdf\u201d: its pages are pictures with no text "
                          "layer, so there is no text to read.");
    // Here the encryption list names OEBPS/a.xhtml, a chapter, so the text itself cannot be read
    // and the book is refused.
    Parts drm = epubParts("Locked", {}, { { "a.xhtml", "\x01\x02 cipher bytes" } });
    drm.append(Part("META-INF/encryption.xml",
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
        "Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/><enc:CipherData>"
        "<enc:CipherReference URI=\"OEBPS/a.xhtml\"/></enc:CipherData></enc:EncryptedData>"
        "</encryption>"));
    QTest::newRow("an EPUB whose chapter is encrypted (DRM)")
        << "drm.epub" << zipBytes(drm)
        << QStringLiteral("Cannot open \u201cdrm.epub\u201d: it is locked against copying (DRM), "
                          "so its text cannot be read.");
    // The zip itself is sound and holds just its mimetype part; the message must name the part
    // that is missing.
    QTest::newRow("an ODT without content")
        << "empty.odt" << zipBytes({ { "mimetype", "application/vnd.oasis.opendocument.text" } })
        << QStringLiteral("Cannot open \u201cempty.odt\u201d: its part \u201ccontent.xml\u201d is "
                          "missing.");
}

void tst_FormatText::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TempFiles files;
    const QString path = files.write(name, bytes);
    // The flag made from `false` lives until this call returns, so the reader may use it during
    // the load but must not keep a reference to it.
    const PreparedText read = readCountedText(path, false, oneAfterAnother);
    QCOMPARE(int(read.status()), int(PreparedText::Status::Failed));
    // The whole message is compared, including the curly quotes around the file name.
    QCOMPARE(read.message(), message);
}

void tst_FormatText::textHeldInMemory_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The bytes C3 A1 are one accented letter in UTF-8, the charset the meta element declares. The
    // paragraph after the inline text starts a new line.
    QTest::newRow("HTML of a clipboard")
        << int(TextFormat::Html)
        << QByteArray("<meta charset='utf-8'><b>Bold</b> and <i>it\xC3\xA1lic</i><p>next</p>")
        << QStringLiteral("Bold and it\u00E1lic\nnext") << QString();
    QTest::newRow("Markdown") << int(TextFormat::Markdown) << QByteArray("*a* b")
                              << QStringLiteral("a b") << QString();
    // A lone E9 is not valid UTF-8 and is read as Windows-1252. The blanks and the line break at
    // the end stay, since plain text is not tidied.
    QTest::newRow("plain text is decoded as a file is")
        << int(TextFormat::Plain) << QByteArray("caf\xE9  \n") << QStringLiteral("caf\u00E9  \n")
        << QString();
    // The message has no file name to give, as the text did not come from a file, and the text
    // beside it is empty.
    QTest::newRow("a PDF is no text held in memory")
        << int(TextFormat::Pdf) << pdfOf({ { "x" } }) << QString()
        << QStringLiteral("This text cannot be read: it is not a text that can be read from "
                          "memory.");
}

void tst_FormatText::textHeldInMemory()
{
    QFETCH(int, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const LoadResult read = textOfBytes(TextFormat(format), bytes, false);
    // The message goes first: if a text is refused by mistake, the failure shows the reason.
    QCOMPARE(read.message(), message);
    QCOMPARE(read.text(), text);
}

void tst_FormatText::hostileDocuments()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, text);
    TempFiles outer;
    // The document lies one folder down, so a part whose name climbs out with `../` would land in
    // the outer folder, where the last check can see it.
    QDir().mkdir(outer.path(QStringLiteral("in")));
    const QString path = outer.path(QStringLiteral("in/") + name);
    QFile out(path);
    // A short write would leave a different document from the one meant, so the count of bytes is
    // checked too.
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    // Closing flushes the bytes to disk before the loads below open the file by its path.
    out.close();

    const CancelFlag wanted = false;
    const PreparedText counted = readCountedText(path, wanted, oneAfterAnother);
    const PreparedText capitals
        = readCapitals(path, QLocale(QStringLiteral("en_US")), wanted, oneAfterAnother);
    // An empty message marks a row whose document must load with the given text; otherwise both
    // loads must fail with the same message.
    if (message.isEmpty()) {
        QVERIFY2(counted.isLoaded(), qPrintable(counted.message()));
        QCOMPARE(counted.text().string(), text);
        QVERIFY2(capitals.isLoaded(), qPrintable(capitals.message()));
        QCOMPARE(capitals.text().string(), text.toUpper());
    } else {
        QCOMPARE(counted.message(), message);
        QCOMPARE(capitals.message(), message);
        QVERIFY(!counted.isLoaded() && !capitals.isLoaded());
    }
    // Nothing was written, inside the folder or above it.
    QCOMPARE(
        QDir(outer.path(QStringLiteral("in"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList { name });
    QCOMPARE(QDir(outer.path(QString())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList { QStringLiteral("in") });
}

void tst_FormatText::externalEntitiesAreNeverRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("in an ODT's content") << "entity.odt";
    QTest::newRow("in a DOCX's document") << "entity.docx";
    QTest::newRow("in an EPUB's chapter") << "entity.epub";
    QTest::newRow("in an XHTML page") << "entity.xhtml";
}

void tst_FormatText::externalEntitiesAreNeverRead()
{
    QFETCH(QString, name);
    TempFiles files;
    const QByteArray secret = "a secret of the machine's";
    const QString secretPath = files.write(QStringLiteral("secret.txt"), secret);
    // The entity points at a real file with known content, so a parser that followed it would put
    // that content into the text. The result begins with its own XML declaration because it takes
    // the place of the document's.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY xxe SYSTEM \""
        + QUrl::fromLocalFile(secretPath).toEncoded() + "\">]>";
    QByteArray bytes;
    if (name.endsWith(u".odt")) {
        Parts parts = odtParts("<text:p>Before &xxe; after</text:p>");
        // replace() changes nothing unless the declaration matches to the letter what odtParts()
        // writes, and `xxe` would then be undeclared. The content must also stay the third part.
        parts[2].bytes.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", doctype);
        bytes = zipBytes(parts);
    } else if (name.endsWith(u".docx")) {
        Parts parts = docxParts(wordParagraph("Before &xxe; after"));
        parts[2].bytes.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", doctype);
        bytes = zipBytes(parts);
    } else {
        QByteArray page = xhtml("t", "<p>Before &xxe; after</p>");
        page.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", doctype);
        // The same page serves twice, as a chapter within a book and as a file of its own.
        bytes = name.endsWith(u".epub") ? zipBytes(epubParts({}, {}, { Chapter("c.xhtml", page) }))
                                        : page;
    }
    const QString path = files.write(name, bytes);
    const CancelFlag wanted = false;
    const std::optional<LoadResult> read = readFormattedFile(path, wanted, oneAfterAnother);
    QVERIFY(read);
    // Either outcome is accepted, a refusal or a text without the entity, as long as the other
    // file's content is not in it.
    QVERIFY2(!read->text().contains(QString::fromUtf8(secret)), qPrintable(read->text()));
    // A document that does load must keep the words in front of the entity.
    if (read->isLoaded())
        QVERIFY2(read->text().startsWith(u"Before"), qPrintable(read->text()));
}

// Each document is small and well formed, so a result other than Cancelled cannot be blamed on its
// content.
void tst_FormatText::cancelStopsALoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("EPUB") << "b.epub"
                          << zipBytes(epubParts(
                                 "T", {}, { Chapter("a.xhtml", xhtml("a", "<p>a</p>")) }));
    QTest::newRow("ODT") << "b.odt" << zipBytes(odtParts("<text:p>a</text:p>"));
    QTest::newRow("DOCX") << "b.docx" << zipBytes(docxParts(wordParagraph("a")));
    QTest::newRow("PDF") << "b.pdf" << pdfOf({ { "a" } });
    QTest::newRow("HTML") << "b.html" << QByteArray("<p>a</p>");
    QTest::newRow("Markdown") << "b.md" << QByteArray("a");
}

void tst_FormatText::cancelStopsALoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TempFiles files;
    const QString path = files.write(name, bytes);
    // Set before the load begins, so the reader meets the cancel at its first look at the flag.
    const CancelFlag unwanted = true;
    const PreparedText read = readCountedText(path, unwanted, oneAfterAnother);
    // Cancelled is a status of its own: the load must end neither as a failure with a message nor
    // as loaded.
    QCOMPARE(int(read.status()), int(PreparedText::Status::Cancelled));
}

// Makes a QCoreApplication and no GUI one, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_FormatText)
#include "tst_formattext.moc"
