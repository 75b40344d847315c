// Loading documents: a 1,000-page PDF and a 1,000-chapter EPUB, their text alone and each
// program's whole Load, beside the libraries' own extraction of the same file on one core
// (Poppler's text of every page; every chapter unzipped and parsed).
#include "benchdocuments.h"
#include "benchmain.h"
#include "benchtext.h"
#include "formats/formattext.h"
#include "formats/pdftext.h"
#include "runtime/work.h"
#include "text/preparedtext.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <benchmark/benchmark.h>
#include <numeric>
#include <vector>

namespace {

// Points at the QTemporaryDir local to main, which sets it before any benchmark runs. The sample
// files live only as long as that object.
QTemporaryDir *folder;

// Calls job once for each index from 0 to count - 1, spread over Qt's global thread pool, so calls
// may overlap and finish in any order. blockingMap returns only when all are done, which is why
// the lambda may hold job by reference. A count of 3 fills pieces with 0, 1, 2; a count of 0 calls
// nothing.
void onTheCores(qsizetype count, const std::function<void(qsizetype)> &job)
{
    std::vector<qsizetype> pieces(std::size_t(count), 0);
    std::iota(pieces.begin(), pieces.end(), qsizetype(0));
    QtConcurrent::blockingMap(pieces, [&job](qsizetype i) { job(i); });
}

// Writes the sample on the first call for a page count and returns the same path afterwards. The
// reference stays valid when other sizes are added, since std::map does not move its elements. The
// map has no lock, so calls must not overlap.
const QString &pdfFile(int pages)
{
    static std::map<int, QString> files;
    QString &path = files[pages];
    if (path.isEmpty()) {
        path = folder->filePath(QStringLiteral("book-%1.pdf").arg(pages));
        QFile out(path);
        const QByteArray bytes = benchdocuments::pdf(pages);
        // A short write ends the run too, so no benchmark times a truncated document. Leaving this
        // block destroys out, which flushes and closes the file before a reader gets the path.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write the sample PDF");
    }
    return path;
}

const QString &epubFile(int chapters)
{
    static std::map<int, QString> files;
    QString &path = files[chapters];
    if (path.isEmpty()) {
        path = folder->filePath(QStringLiteral("book-%1.epub").arg(chapters));
        benchdocuments::writeEpub(path, chapters);
    }
    return path;
}

void popplerFloorBench(benchmark::State &state, int pages)
{
    // Made before the loop, so that neither writing the sample nor converting its name is timed.
    const std::string path = QFile::encodeName(pdfFile(pages)).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(benchdocuments::popplerText(path));
}

void unzipParseFloorBench(benchmark::State &state, int chapters)
{
    const QString &path = epubFile(chapters);
    for (auto _ : state)
        benchmark::DoNotOptimize(benchdocuments::unzipAndParse(path, chapters));
}

// The document's text as the loader makes it, before either program prepares it.
void textBench(benchmark::State &state, const QString &path, const ForEach &forEach)
{
    // Stays false throughout, so no load is asked to stop early.
    const CancelFlag wanted = false;
    qsizetype units = 0;
    for (auto _ : state) {
        const std::optional<LoadResult> read = readFormattedFile(path, wanted, forEach);
        if (!read || !read->isLoaded())
            qFatal("the sample document does not load");
        // Overwritten on each pass, not summed: the counter below describes one document, however
        // many iterations ran.
        units = read->text().size();
        benchmark::DoNotOptimize(read->text().constData());
    }
    // A QString holds UTF-16, two bytes a code unit: 1,000 units are reported as 2,000 bytes.
    state.counters["text_bytes"] = double(units * 2);
}

// Each program's whole Load of the document: the text, then the words counted and the
// characters indexed, or the capitals made and indexed.
void marquoLoadBench(benchmark::State &state, const QString &path, const ForEach &forEach)
{
    const CancelFlag wanted = false;
    for (auto _ : state) {
        const PreparedText read = readCountedText(path, wanted, forEach);
        if (!read.isLoaded())
            qFatal("the sample document does not load");
        benchmark::DoNotOptimize(read.text().wordCount());
    }
}

void pagrandoLoadBench(benchmark::State &state, const QString &path, const ForEach &forEach)
{
    const CancelFlag wanted = false;
    // Looked up once, outside the timed loop.
    const QLocale locale = QLocale::system();
    for (auto _ : state) {
        const PreparedText read = readCapitals(path, locale, wanted, forEach);
        if (!read.isLoaded())
            qFatal("the sample document does not load");
        benchmark::DoNotOptimize(read.text().length());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    folder = &dir;
    const bool quick = benchtext::quickMode();
    const int count = quick ? 20 : 1000;
    const std::string n = std::to_string(count);
    const ForEach one = oneAfterAnother;
    const ForEach cores = onTheCores;
    // Wall-clock time is what counts here: the main thread's CPU time would leave out work done on
    // the pool's threads.
    const auto add = [](const std::string &name, auto &&bench) {
        benchmark::RegisterBenchmark(name.c_str(), bench)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    // Registering runs nothing. A sample is written when the first benchmark needing it starts,
    // before its timed loop, and the later ones share it.
    add("pdf/floor_poppler/" + n, [count](benchmark::State &s) { popplerFloorBench(s, count); });
    add("pdf/text_one_core/" + n,
        [count, one](benchmark::State &s) { textBench(s, pdfFile(count), one); });
    add("pdf/text/" + n,
        [count, cores](benchmark::State &s) { textBench(s, pdfFile(count), cores); });
    add("pdf/marquo_load_one_core/" + n,
        [count, one](benchmark::State &s) { marquoLoadBench(s, pdfFile(count), one); });
    add("pdf/marquo_load/" + n,
        [count, cores](benchmark::State &s) { marquoLoadBench(s, pdfFile(count), cores); });
    add("pdf/pagrando_load/" + n,
        [count, cores](benchmark::State &s) { pagrandoLoadBench(s, pdfFile(count), cores); });
    add("epub/floor_unzip_parse/" + n,
        [count](benchmark::State &s) { unzipParseFloorBench(s, count); });
    add("epub/text/" + n,
        [count, cores](benchmark::State &s) { textBench(s, epubFile(count), cores); });
    add("epub/marquo_load/" + n,
        [count, cores](benchmark::State &s) { marquoLoadBench(s, epubFile(count), cores); });
    add("epub/pagrando_load/" + n,
        [count, cores](benchmark::State &s) { pagrandoLoadBench(s, epubFile(count), cores); });
    // The benchmarks run inside this call, while dir and its files still exist.
    return runRegisteredBenchmarks(argc, argv, quick);
}
