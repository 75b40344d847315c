// Writes the first inputs of each format's fuzz target, made from their parts as the tests make
// their documents: `makeseeds FOLDER` fills FOLDER/epub, FOLDER/pdf, and so on.

#include "testing/documents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace documents;

namespace {

// Any earlier seed at the path is truncated and replaced. A failed open or a short write ends the
// run through qFatal, so main cannot go on to return 0. QFile creates no folders, so the parent
// folder must already exist.
void write(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write a seed");
}

// Adds the slash between folder and name itself, unlike write(), which takes a finished path.
void writeZip(const QString &folder, const QString &name, const Parts &parts)
{
    documents::writeZip(folder + u'/' + name, parts);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeseeds FOLDER\n");
        return 2;
    }
    const QString top = QFile::decodeName(argv[1]);
    // mkpath makes missing parents too and accepts a folder that is already there, so a second run
    // works. A format passed to in() below needs its entry here.
    for (const char *format : { "epub", "pdf", "html", "markdown", "odt", "docx" })
        QDir().mkpath(top + u'/' + QLatin1String(format));
    // With top "seeds", in("pdf") gives "seeds/pdf", without a closing slash. The stated return
    // type forces a real QString: where Qt's string builder is enabled, a deduced one could refer
    // to temporaries already gone.
    const auto in = [&](const char *format) -> QString {
        return top + u'/' + QLatin1String(format);
    };

    writeZip(in("epub"), QStringLiteral("book.epub"),
        epubParts("Title", "Author",
            { Chapter("nav.xhtml", xhtml("n", "<nav><ol><li>One</li></ol></nav>"), false, "nav"),
                Chapter("one.xhtml", xhtml("1", "<h1>One</h1><p>A&#160;para <b>bold</b>.</p>")),
                Chapter("sub/two.xhtml", xhtml("2", "<p>Two<br/>lines</p><pre> x\n y</pre>")) }));
    // Only declares the chapter encrypted; its text is added as plainly as in the book above. The
    // URI counts from the archive's root, hence OEBPS/ before the chapter's name.
    Parts encrypted = epubParts("T", {}, { Chapter("a.xhtml", xhtml("a", "<p>a</p>")) });
    encrypted.append(Part("META-INF/encryption.xml",
        "<encryption xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
        "<enc:EncryptionMethod Algorithm=\"http://www.idpf.org/2008/embedding\"/><enc:CipherData>"
        "<enc:CipherReference URI=\"OEBPS/a.xhtml\"/></enc:CipherData></enc:EncryptedData>"
        "</encryption>"));
    writeZip(in("epub"), QStringLiteral("encrypted.epub"), encrypted);

    // The outer list holds pages, the inner ones lines: "hyphenated" breaks across the second and
    // third lines of page one.
    write(in("pdf") + QStringLiteral("/two-pages.pdf"),
        pdfOf({ { "First line,", "a hyph-", "enated word." }, { "Second page." } }));
    write(in("pdf") + QStringLiteral("/locked.pdf"), pdfOf({ { "x" } }, PdfKind::Locked));
    write(in("pdf") + QStringLiteral("/pictures.pdf"), pdfOf({ {} }, PdfKind::Pictures));
    // The kind is spelled out only to reach the third argument.
    write(in("pdf") + QStringLiteral("/broken-xref.pdf"), pdfOf({ { "x" } }, PdfKind::Text, true));

    // The byte E9 is é in the declared windows-1252 but malformed as UTF-8 here, so the charset
    // matters. Three paragraphs are hidden, each by a different attribute.
    write(in("html") + QStringLiteral("/page.html"),
        "<!DOCTYPE html><html><head><meta charset=\"windows-1252\"><style>p{}</style>"
        "<script>x()</script></head><body><h1>Head</h1><p hidden>no</p><p style=\"display:none\">"
        "no</p><p aria-hidden=\"true\">no</p><p>caf\xE9 &amp; &eacute;<br>next</p><table><tr>"
        "<td>a</td><td>b</td></tr></table><pre>  kept\n  lines</pre><!-- c --></body></html>");
    // Numeric reference, because plain XML predefines just five named entities.
    write(in("html") + QStringLiteral("/page.xhtml"), xhtml("t", "<p>x&#8211;y</p>"));

    write(in("markdown") + QStringLiteral("/notes.md"),
        "# Title\n\nSome *em* and **strong** `code` [link](u) &copy; &#65;\n\n- a\n- b\n\n"
        "1. one\n\n> quote\n\n```\ncode\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n<div>html "
        "<!-- c --></div>\n");

    // The text:s element stands for two spaces, which ODF would collapse if typed literally. The
    // note's own paragraph nests inside the outer one.
    writeZip(in("odt"), QStringLiteral("letter.odt"),
        odtParts("<text:h>Head</text:h><text:p>a<text:s text:c=\"2\"/>b<text:tab/>c"
                 "<text:note><text:note-citation>1</text:note-citation><text:note-body>"
                 "<text:p>note</text:p></text:note-body></text:note></text:p><table:table>"
                 "<table:table-row><table:table-cell><text:p>x</text:p></table:table-cell>"
                 "<table:table-cell><text:p>y</text:p></table:table-cell></table:table-row>"
                 "</table:table>"));

    // The reference in the body and the footnote in the second argument must share the id, 2 here.
    writeZip(in("docx"), QStringLiteral("report.docx"),
        docxParts("<w:p><w:r><w:t>Hello</w:t><w:tab/><w:t>world</w:t><w:br/></w:r><w:r>"
                  "<w:footnoteReference w:id=\"2\"/></w:r></w:p><w:tbl><w:tr><w:tc>"
                + wordParagraph("a") + "</w:tc><w:tc>" + wordParagraph("b")
                + "</w:tc></w:tr></w:tbl>",
            "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/><w:t>note</w:t></w:r></w:p>"
            "</w:footnote>"));
    return 0;
}
