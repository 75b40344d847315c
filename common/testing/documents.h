#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <zip.h>

// Documents of every format the programs read as text, made here from their parts: zip
// containers written with libzip, PDFs written out as the text they are. Shared by the
// loader's tests, the hostile-file tests, the fuzz seeds and the benchmarks.
namespace documents {

struct Part
{
    Part(QByteArray n, QByteArray b, bool s = false)
        : name(std::move(n)), bytes(std::move(b)), stored(s)
    {
    }
    QByteArray name;
    QByteArray bytes;
    bool stored = false; // not compressed
};
using Parts = QList<Part>;

// A zip archive of `parts` in order, written to `path`.
inline void writeZip(const QString &path, const Parts &parts)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot make a zip archive");
    for (const Part &part : parts) {
        // libzip takes its own copy: freed by it once written.
        void *copy = std::malloc(std::size_t(std::max<qsizetype>(part.bytes.size(), 1)));
        std::memcpy(copy, part.bytes.constData(), std::size_t(part.bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(part.bytes.size()), 1);
        const zip_int64_t index
            = zip_file_add(archive, part.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            qFatal("cannot add a part to a zip archive");
        zip_set_file_compression(
            archive, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        qFatal("cannot write a zip archive");
}

inline QByteArray xhtml(const QByteArray &title, const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">"
           "<head><title>"
        + title + "</title></head><body>" + body + "</body></html>";
}

struct Chapter
{
    Chapter(QByteArray f, QByteArray x, bool spine = true, QByteArray p = {})
        : file(std::move(f)), xhtml(std::move(x)), inSpine(spine), properties(std::move(p))
    {
    }
    QByteArray file; // under OEBPS/
    QByteArray xhtml;
    bool inSpine = true;
    QByteArray properties; // "nav" for the navigation document
};

// The parts of an EPUB 3 book, its package at OEBPS/content.opf.
inline Parts epubParts(const QByteArray &title, const QByteArray &author,
    const QList<Chapter> &chapters, const QByteArray &spineOrder = {})
{
    QByteArray manifest, spine;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const Chapter &c = chapters[i];
        const QByteArray id = "c" + QByteArray::number(i);
        manifest += "<item id=\"" + id + "\" href=\"" + c.file
            + "\" media-type=\"application/xhtml+xml\""
            + (c.properties.isEmpty() ? QByteArray() : " properties=\"" + c.properties + "\"")
            + "/>";
        if (c.inSpine && spineOrder.isEmpty())
            spine += "<itemref idref=\"" + id + "\"/>";
    }
    if (!spineOrder.isEmpty())
        spine = spineOrder;
    QByteArray metadata;
    if (!title.isEmpty())
        metadata += "<dc:title>" + title + "</dc:title>";
    if (!author.isEmpty())
        metadata += "<dc:creator>" + author + "</dc:creator>";
    Parts parts {
        { "mimetype", "application/epub+zip", true },
        { "META-INF/container.xml",
            "<?xml version=\"1.0\"?><container version=\"1.0\" "
            "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
            "full-path=\"OEBPS/content.opf\" "
            "media-type=\"application/oebps-package+xml\"/></rootfiles></container>" },
        { "OEBPS/content.opf",
            "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
            "version=\"3.0\" "
            "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                + metadata + "</metadata><manifest>" + manifest + "</manifest><spine>" + spine
                + "</spine></package>" },
    };
    for (const Chapter &c : chapters)
        parts.append({ "OEBPS/" + c.file, c.xhtml });
    return parts;
}

// The parts of an ODT document whose office:text holds `body`.
inline Parts odtParts(const QByteArray &body)
{
    return {
        { "mimetype", "application/vnd.oasis.opendocument.text", true },
        { "META-INF/manifest.xml",
            "<?xml version=\"1.0\"?><manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>" },
        { "content.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "office:version=\"1.2\"><office:body><office:text>"
                + body + "</office:text></office:body></office:document-content>" },
    };
}

inline QByteArray wordNamespaces()
{
    return " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
}

// The parts of a DOCX document whose w:body holds `body`, with footnotes.xml holding
// `footnotes` (w:footnote elements) when there are any.
inline Parts docxParts(const QByteArray &body, const QByteArray &footnotes = {})
{
    Parts parts {
        { "[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>" },
        { "_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
            "Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"word/document.xml\"/></Relationships>" },
        { "word/document.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document" + wordNamespaces() + "><w:body>"
                + body + "</w:body></w:document>" },
    };
    if (!footnotes.isEmpty())
        parts.append({ "word/footnotes.xml",
            "<?xml version=\"1.0\"?><w:footnotes" + wordNamespaces() + ">" + footnotes
                + "</w:footnotes>" });
    return parts;
}

// A Word paragraph of one run.
inline QByteArray wordParagraph(const QByteArray &text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A PDF's string of `text` (ASCII), its parentheses and backslashes escaped.
inline QByteArray pdfString(const QByteArray &text)
{
    QByteArray escaped;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return '(' + escaped + ')';
}

enum class PdfKind { Text, Locked, Pictures };

// A PDF whose pages draw `contents` (content streams, with Helvetica as /F1); with `kind` Locked
// it asks for a password. `brokenXref` points every entry of the cross-reference table at the
// wrong place.
inline QByteArray pdfOfContents(
    const QList<QByteArray> &contents, PdfKind kind = PdfKind::Text, bool brokenXref = false)
{
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray &body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const qsizetype pageCount = contents.size();
    // 1 catalog, 2 pages, 3 font, then a page and its contents for each page.
    QByteArray kids;
    for (qsizetype i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (qsizetype i = 0; i < pageCount; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 "
               "3 0 R >> >> /Contents "
            + QByteArray::number(5 + 2 * i) + " 0 R >>");
        object("<< /Length " + QByteArray::number(contents[i].size()) + " >>\nstream\n"
            + contents[i] + "endstream");
    }
    QByteArray encrypt;
    if (kind == PdfKind::Locked) {
        // A user password is asked for: the key's check value matches no empty password.
        object("<< /Filter /Standard /V 1 /R 2 /O <" + QByteArray(32, 'a').toHex() + "> /U <"
            + QByteArray(32, 'b').toHex() + "> /P -4 >>");
        encrypt = " /Encrypt " + QByteArray::number(offsets.size()) + " 0 R /ID [<"
            + QByteArray(16, 'c').toHex() + "> <" + QByteArray(16, 'c').toHex() + ">]";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype at : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
            static_cast<long long>(brokenXref ? at + 7 : at));
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R" + encrypt
        + " >>\nstartxref\n" + QByteArray::number(brokenXref ? xref + 3 : xref) + "\n%%EOF\n";
    return pdf;
}

// The content stream of lines of text set top down from (x, y) in Helvetica at 12 points.
inline QByteArray pdfLines(const QList<QByteArray> &lines, int x = 72, int y = 720)
{
    QByteArray content
        = "BT /F1 12 Tf 14 TL " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " Td\n";
    for (const QByteArray &line : lines)
        content += pdfString(line) + " Tj T*\n";
    return content + "ET\n";
}

// A PDF whose every page shows its lines of text top down; with `kind` Pictures its pages hold
// a drawing and no text.
inline QByteArray pdfOf(
    const QList<QList<QByteArray>> &pages, PdfKind kind = PdfKind::Text, bool brokenXref = false)
{
    QList<QByteArray> contents;
    for (const QList<QByteArray> &lines : pages)
        contents.append(
            kind == PdfKind::Pictures ? QByteArray("0.5 g 72 72 468 648 re f\n") : pdfLines(lines));
    return pdfOfContents(contents, kind, brokenXref);
}

} // namespace documents
