#pragma once

#include "testing/documents.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/parser.h>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <zip.h>

// The documents the format benchmarks load, and the floors they are set beside: the libraries'
// own extraction of the same file, on one core.
namespace benchdocuments {

// A line of prose, a different one for each number.
inline QByteArray line(int n)
{
    static const char *const words[]
        = { "the", "reader", "follows", "a", "line", "of", "text", "across", "page", "slowly",
              "and", "with", "care", "while", "lamp", "glows", "warm", "beside", "window", "rain" };
    QByteArray text;
    for (int i = 0; i < 12; ++i) {
        if (i)
            text += ' ';
        text += words[(n * 7 + i * 3) % 20];
    }
    return text + '.';
}

// A PDF of `pages` pages of 40 lines each.
inline QByteArray pdf(int pages)
{
    QList<QList<QByteArray>> all;
    for (int p = 0; p < pages; ++p) {
        QList<QByteArray> lines;
        for (int l = 0; l < 40; ++l)
            lines.append(line(p * 40 + l));
        all.append(lines);
    }
    return documents::pdfOf(all);
}

// An EPUB of `chapters` chapters of a heading and 10 paragraphs of 4 lines each.
inline void writeEpub(const QString &path, int chapters)
{
    QList<documents::Chapter> all;
    for (int c = 0; c < chapters; ++c) {
        QByteArray body = "<h1>Chapter " + QByteArray::number(c + 1) + "</h1>";
        for (int p = 0; p < 10; ++p) {
            body += "<p>";
            for (int l = 0; l < 4; ++l)
                body += line(c * 40 + p * 4 + l) + ' ';
            body += "</p>";
        }
        all.append(documents::Chapter(
            "c" + QByteArray::number(c) + ".xhtml", documents::xhtml("Chapter", body)));
    }
    documents::writeZip(path, documents::epubParts("A Long Book", "A Writer", all));
}

inline void quiet(const std::string &, void *) { }

// Poppler's own text of every page, in its reading order, on one core: what pdftotext does.
inline qsizetype popplerText(const std::string &path)
{
    poppler::set_debug_error_function(quiet, nullptr);
    const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    qsizetype bytes = 0;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(doc->create_page(i));
        bytes += qsizetype(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout)
                               .to_utf8()
                               .size());
    }
    return bytes;
}

// Every chapter of an EPUB unzipped and parsed as XML, on one core; the members are named by
// the way writeEpub names them.
inline qsizetype unzipAndParse(const QString &path, int chapters)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    qsizetype bytes = 0;
    const auto member = [&](const QByteArray &name) {
        zip_stat_t details;
        if (zip_stat(archive, name.constData(), 0, &details) != 0)
            return;
        QByteArray data(qsizetype(details.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen(archive, name.constData(), 0);
        zip_fread(file, data.data(), details.size);
        zip_fclose(file);
        xmlDocPtr doc = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        xmlFreeDoc(doc);
        bytes += data.size();
    };
    member("META-INF/container.xml");
    member("OEBPS/content.opf");
    for (int c = 0; c < chapters; ++c)
        member("OEBPS/c" + QByteArray::number(c) + ".xhtml");
    zip_discard(archive);
    return bytes;
}

} // namespace benchdocuments
