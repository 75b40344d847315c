#include "formats/pdftext.h"

#include "formats/readingtext.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void ignore(const std::string &, void *) { }

// Poppler's error hook is the process's: it is set once, to tell nothing, since a broken PDF
// is told to the reader by its outcome.
void quietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(ignore, nullptr); });
}

std::unique_ptr<poppler::document> load(const std::string &name)
{
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(name));
}

QString fromPoppler(const poppler::ustring &text)
{
    // Poppler's strings are UTF-16; its own conversion goes through iconv, whose lock all threads
    // would wait on.
    return QString::fromUtf16(
        reinterpret_cast<const char16_t *>(text.data()), qsizetype(text.size()));
}

// Puts back the hyphens Poppler's reading order takes out where a word is broken across lines:
// the page's drawing order keeps them ("hyph-" and "enated" on lines of their own), and each
// broken word found there is broken again, in order, where the reading order joined it.
QString withLineEndHyphens(QString reading, const QString &drawn)
{
    static const QRegularExpression broken(
        QStringLiteral("(\\w+)([-\u00AD\u2010])[ \t]*\n\\s*(\\w+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = broken.globalMatch(drawn);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const QString joined = m.captured(1) + m.captured(3);
        const qsizetype at = reading.indexOf(joined, from);
        if (at < 0)
            continue;
        const QString kept = m.captured(1) + m.captured(2) + u'\n' + m.captured(3);
        reading.replace(at, joined.size(), kept);
        from = at + kept.size();
    }
    return reading;
}

// Only letters and digits, in order: what two texts of one page share when they differ only
// in how their words are spaced, broken and hyphenated.
QString lettersOf(QStringView text)
{
    QString letters;
    letters.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            letters.append(c);
    }
    return letters;
}

// The page's text in Poppler's reading order, words joined as the page shows them, its lines
// as they are with the hyphens at their ends.
QString pageText(const poppler::document &document, int index)
{
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page)
        return {};
    const QString drawn
        = fromPoppler(page->text(poppler::rectf(), poppler::page::raw_order_layout));
    const QString reading
        = fromPoppler(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
    // Where the page draws its text in the order it is read, the drawing order is the text.
    if (lettersOf(drawn) == lettersOf(reading))
        return drawn;
    return withLineEndHyphens(reading, drawn);
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

LoadResult textOfNamed(const std::string &name, const CancelFlag &cancel, const ForEach &forEach)
{
    quietPoppler();
    const std::unique_ptr<poppler::document> document = load(name);
    if (!document)
        return LoadResult::failed(QStringLiteral("it is damaged or not a PDF document"));
    if (document->is_locked())
        return LoadResult::failed(
            QStringLiteral("it is locked with a password, so its text cannot be read"));
    const int pages = document->pages();
    if (pages <= 0)
        return LoadResult::failed(QStringLiteral("it is damaged or not a PDF document"));

    // Runs of pages side by side, each with a document of its own: a Poppler document is not
    // to be shared between threads.
    const int runs
        = std::clamp(std::min(QThread::idealThreadCount(), pages / 16), 1, PDF_DOCUMENTS_AT_ONCE);
    std::vector<std::vector<QString>> texts(static_cast<std::size_t>(runs));
    std::vector<char> failed(static_cast<std::size_t>(runs), 0);
    forEach(runs, [&](qsizetype run) {
        const int first = int(qint64(pages) * run / runs);
        const int end = int(qint64(pages) * (run + 1) / runs);
        std::unique_ptr<poppler::document> own;
        const poppler::document *reading = document.get();
        if (run > 0) {
            own = load(name);
            reading = own.get();
            if (!own || own->is_locked() || own->pages() != pages) {
                failed[std::size_t(run)] = 1;
                return;
            }
        }
        std::vector<QString> &mine = texts[std::size_t(run)];
        for (int index = first; index < end; ++index) {
            if (cancel.load(std::memory_order_relaxed))
                return;
            mine.push_back(pageText(*reading, index));
        }
    });
    if (cancel.load(std::memory_order_relaxed))
        return LoadResult::cancelled();
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        return LoadResult::failed(QStringLiteral("it changed while it was read"));

    ReadingText out;
    bool anyText = false;
    for (std::vector<QString> &run : texts) {
        for (QString &page : run) {
            if (!isBlank(page)) {
                anyText = true;
                // Poppler ends a page with a form feed, and its lines with line feeds.
                page.replace(u'\f', u'\n');
                out.verbatim(QStringView(page).trimmed());
                out.blankLine();
            }
            // Each page's text goes once it is in the whole.
            page = QString();
        }
    }
    if (!anyText)
        return LoadResult::failed(QStringLiteral(
            "its pages are pictures with no text layer, so there is no text to read"));
    return LoadResult::loaded(out.take());
}

} // namespace

LoadResult pdfText(int fd, const CancelFlag &cancel, const ForEach &forEach)
{
    // Poppler makes what it can of a file cut short, and would give the pages it finds as if
    // they were all; a whole PDF ends with its end-of-file mark.
    struct stat details
    {
    };
    if (::fstat(fd, &details) != 0)
        return LoadResult::failed(QStringLiteral("it is damaged or not a PDF document"));
    char tail[1024];
    const off_t at = std::max<off_t>(0, details.st_size - off_t(sizeof tail));
    const ssize_t got = ::pread(fd, tail, sizeof tail, at);
    if (got <= 0 || !QByteArrayView(tail, got).contains("%%EOF"))
        return LoadResult::failed(QStringLiteral("it is cut short: its end is missing"));
    // Poppler reads from a file by name, and takes no descriptor: this one names the very file
    // that was looked at and opened, whatever has since been done to its name.
    return textOfNamed("/proc/self/fd/" + std::to_string(fd), cancel, forEach);
}

LoadResult pdfTextOfFile(const QString &path, const CancelFlag &cancel, const ForEach &forEach)
{
    return textOfNamed(path.toLocal8Bit().toStdString(), cancel, forEach);
}
