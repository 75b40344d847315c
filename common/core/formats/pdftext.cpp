#include "formats/pdftext.h"

#include "formats/readingtext.h"

#include <QByteArray>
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

// Whether `next` goes on along the line `word` is on: its middle within the word's height
// (its width, for text that runs up or down).
bool onTheSameLine(const poppler::text_box &word, const poppler::text_box &next)
{
    const poppler::rectf a = word.bbox(), b = next.bbox();
    if (word.rotation() != next.rotation())
        return false;
    if (word.rotation() % 2 == 1) {
        const double middle = (b.left() + b.right()) / 2;
        return middle >= a.left() && middle <= a.right();
    }
    const double middle = (b.top() + b.bottom()) / 2;
    return middle >= a.top() && middle <= a.bottom();
}

// The page's words in Poppler's reading order, joined as the page shows them: a space where the
// page has one, a line feed where a line ends. Hyphens at the ends of lines stay, as the page
// has them; Poppler's own text of a page would join the word's halves.
QString pageText(const poppler::document &document, int index)
{
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page)
        return {};
    const std::vector<poppler::text_box> words = page->text_list();
    QString text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            if (!onTheSameLine(words[i - 1], words[i]))
                text += u'\n';
            else if (words[i - 1].has_space_after())
                text += u' ';
        }
        const poppler::byte_array utf8 = words[i].text().to_utf8();
        text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return text;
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
    const int runs = std::clamp(std::min(QThread::idealThreadCount(), pages / 16), 1, 64);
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
    for (const std::vector<QString> &run : texts) {
        for (const QString &page : run) {
            if (isBlank(page))
                continue;
            anyText = true;
            // Poppler ends a page with a form feed, and its lines with line feeds.
            QString lines = page;
            lines.replace(u'\f', u'\n');
            out.verbatim(QStringView(lines).trimmed());
            out.blankLine();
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
