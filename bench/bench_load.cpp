// Loading a file: readTextFile's read and decode beside a plain read() loop and QString::fromUtf8
// of the same bytes, the decoding pieces on their own beside what Qt and ICU offer, and each
// program's whole Load beside the cheapest pass of the same kind.
#include "benchmain.h"
#include "benchtext.h"
#include "benchviews.h"
#include "crawlcontroller.h"
#include "pagercontroller.h"
#include "runtime/clock.h"
#include "runtime/work.h"
#include "testing/fakechooser.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "text/graphemetext.h"
#include "text/prefault.h"
#include "text/textdecoding.h"
#include "text/textfileloader.h"

#include <QByteArray>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <unistd.h>
#include <vector>

using benchtext::Encoding;

namespace {

QTemporaryDir *folder;

struct SampleFile
{
    QString path;
    qsizetype bytes = 0;
};

// One file for each size and encoding, written once; the first run of each benchmark reads it
// into the page cache, so all runs time a warm file.
const SampleFile &sampleFile(qsizetype megabytes, Encoding encoding)
{
    static std::map<std::pair<qsizetype, int>, SampleFile> files;
    static std::map<qsizetype, QString> texts;
    SampleFile &file = files[{ megabytes, int(encoding) }];
    if (file.path.isEmpty()) {
        QString &text = texts[megabytes];
        if (text.isEmpty())
            text = benchtext::proseOfBytes(megabytes << 20);
        const QByteArray bytes = benchtext::encode(text, encoding);
        file.path = folder->filePath(QStringLiteral("%1-%2MB.txt")
                                         .arg(QLatin1String(benchtext::name(encoding)))
                                         .arg(megabytes));
        benchtext::writeFile(file.path, bytes);
        file.bytes = bytes.size();
    }
    return file;
}

// The floor's read: a read() loop into a buffer that is already faulted in.
void readInto(const QString &path, QByteArray &buffer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open %s", qPrintable(path));
    qsizetype used = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + used, std::size_t(buffer.size() - used));
        if (got <= 0)
            break;
        used += got;
    }
    ::close(fd);
    buffer.truncate(used);
}

void readTextFileBench(benchmark::State &state, qsizetype megabytes, Encoding encoding)
{
    const SampleFile &file = sampleFile(megabytes, encoding);
    for (auto _ : state) {
        LoadResult result = readTextFile(file.path);
        benchmark::DoNotOptimize(result.text().constData());
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

void readFloorBench(benchmark::State &state, qsizetype megabytes, Encoding encoding)
{
    const SampleFile &file = sampleFile(megabytes, encoding);
    QByteArray buffer(file.bytes + 1, '\0');
    for (auto _ : state) {
        buffer.resize(file.bytes + 1);
        readInto(file.path, buffer);
        QString text = QString::fromUtf8(buffer);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

// The bytes of a sample file, in memory.
const QByteArray &sampleBytes(qsizetype megabytes, Encoding encoding)
{
    static std::map<std::pair<qsizetype, int>, QByteArray> bytes;
    QByteArray &b = bytes[{ megabytes, int(encoding) }];
    if (b.isEmpty()) {
        QFile file(sampleFile(megabytes, encoding).path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read a sample file");
        b = file.readAll();
    }
    return b;
}

// ICU's UTF-8 converter with a callback that writes each byte of no UTF-8 character as its
// Windows-1252 character: the library's way to decode as decodeText does, its room faulted in a
// piece ahead as decodeText's is.
void strayAsWindows1252(const void *, UConverterToUnicodeArgs *args, const char *units,
    std::int32_t length, UConverterCallbackReason reason, UErrorCode *status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    const std::array<char16_t, 256> &table = windows1252Characters();
    *status = U_ZERO_ERROR;
    for (std::int32_t i = 0; i < length && U_SUCCESS(*status); ++i)
        ucnv_cbToUWriteUChars(args, &table[static_cast<unsigned char>(units[i])], 1, 0, status);
}

QString icuUtf8WithStrayBytes(QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("UTF-8", &status);
    ucnv_setToUCallBack(converter, strayAsWindows1252, nullptr, nullptr, nullptr, &status);
    QString text(bytes.size(), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<UChar *>(text.data());
    UChar *out = begin;
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    constexpr qsizetype kPiece = 1 << 20;
    do {
        const char *const limit = in + std::min<qsizetype>(end - in, kPiece);
        UChar *const room = std::min(begin + bytes.size(), out + (limit - in) + 3);
        prefault(out, (room - out) * qsizetype(sizeof(UChar)));
        ucnv_toUnicode(converter, &out, room, &in, limit, nullptr, limit == end, &status);
    } while (U_SUCCESS(status) && in < end);
    ucnv_close(converter);
    text.truncate(out - begin);
    return text;
}

// ICU's Windows-1252 converter over the whole text: what a file known to be Windows-1252 could
// be decoded with.
QString icuWindows1252(QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("windows-1252", &status);
    status = U_ZERO_ERROR;
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<UChar *>(text.data());
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    ucnv_toUnicode(converter, &out, out + bytes.size(), &in, end, nullptr, true, &status);
    ucnv_close(converter);
    return text;
}

// One way of decoding, timed on a sample file's bytes already in memory.
template<typename Decode>
void decodeBench(benchmark::State &state, qsizetype megabytes, Encoding encoding, Decode decode)
{
    const QByteArray &bytes = sampleBytes(megabytes, encoding);
    for (auto _ : state) {
        const QString text = decode(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

const QString &decodedText(qsizetype megabytes)
{
    static std::map<qsizetype, QString> texts;
    QString &text = texts[megabytes];
    if (text.isNull())
        text = readTextFile(sampleFile(megabytes, Encoding::Utf8).path).takeText();
    return text;
}

// What Marquo does with a text once it is decoded: the character index and the word count.
void marquoPrepareBench(benchmark::State &state, qsizetype megabytes)
{
    const QString &text = decodedText(megabytes);
    for (auto _ : state) {
        const GraphemeText characters(text, GraphemeText::Words::Counted);
        benchmark::DoNotOptimize(characters.wordCount());
    }
    state.SetBytesProcessed(state.iterations() * sampleFile(megabytes, Encoding::Utf8).bytes);
}

// The least a word count can cost: one pass over the code units asking QChar::isSpace.
void whitespaceScanBench(benchmark::State &state, qsizetype megabytes)
{
    const QString &text = decodedText(megabytes);
    for (auto _ : state) {
        qsizetype words = 0;
        bool inWord = false;
        for (const QChar c : text) {
            const bool space = c.isSpace();
            words += !space && !inWord;
            inWord = !space;
        }
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(state.iterations() * sampleFile(megabytes, Encoding::Utf8).bytes);
}

// What Pagrando does with a text once it is decoded: capitals, then their character index.
void pagrandoPrepareBench(benchmark::State &state, qsizetype megabytes)
{
    const QString &text = decodedText(megabytes);
    const QLocale locale = QLocale::system();
    for (auto _ : state) {
        const GraphemeText upper(locale.toUpper(text));
        benchmark::DoNotOptimize(upper.length());
    }
    state.SetBytesProcessed(state.iterations() * sampleFile(megabytes, Encoding::Utf8).bytes);
}

void toUpperFloorBench(benchmark::State &state, qsizetype megabytes)
{
    const QString &text = decodedText(megabytes);
    const QLocale locale = QLocale::system();
    for (auto _ : state) {
        const QString upper = locale.toUpper(text);
        benchmark::DoNotOptimize(upper.constData());
    }
    state.SetBytesProcessed(state.iterations() * sampleFile(megabytes, Encoding::Utf8).bytes);
}

// The windows' runner without its event loop: each work at once, its pieces spread over the
// machine's cores as the windows spread them.
class OnTheCores final : public WorkRunner
{
public:
    void start(std::function<void(const ParallelFor &)> work, std::function<void()> done) override
    {
        work([](qsizetype count, const std::function<void(qsizetype)> &job) {
            std::vector<qsizetype> pieces(std::size_t(count), 0);
            std::iota(pieces.begin(), pieces.end(), qsizetype(0));
            QtConcurrent::blockingMap(pieces, [&job](qsizetype i) { job(i); });
        });
        done();
    }
};

// Times `controller`'s Load of the sample of `megabytes`, keeping what `made` says it made.
template<typename Controller, typename Made>
void timeLoads(benchmark::State &state, Controller &controller, qsizetype megabytes, Made made)
{
    for (auto _ : state) {
        controller.onLoad();
        benchmark::DoNotOptimize(made());
    }
    state.SetBytesProcessed(state.iterations() * sampleFile(megabytes, Encoding::Utf8).bytes);
}

// The whole of each program's Load, from the chosen path to the text ready to show, with its
// pieces on every core.
void marquoLoadBench(benchmark::State &state, qsizetype megabytes)
{
    FakeChooser chooser;
    chooser.choose(sampleFile(megabytes, Encoding::Utf8).path);
    RelayCrawlView view;
    MonotonicClock clock;
    OnTheCores work;
    FakeStore places;
    CrawlController controller(view, chooser, work, clock, places);
    timeLoads(state, controller, megabytes, [&controller] { return controller.wordCount(); });
    state.counters["words"] = double(controller.wordCount());
}

void pagrandoLoadBench(benchmark::State &state, qsizetype megabytes)
{
    FakeChooser chooser;
    chooser.choose(sampleFile(megabytes, Encoding::Utf8).path);
    RelayPagerView view;
    OnTheCores work;
    MonotonicClock clock;
    FakeStore places;
    FakeSpeaker voice;
    FakeStore settings;
    PagerController controller(view, chooser, work, clock, places, voice, settings);
    timeLoads(
        state, controller, megabytes, [&controller] { return controller.upperText().length(); });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    folder = &dir;
    const bool quick = benchtext::quickMode();
    const std::vector<qsizetype> sizes
        = quick ? std::vector<qsizetype> { 1, 4 } : std::vector<qsizetype> { 1, 100 };
    for (const qsizetype mb : sizes) {
        for (const Encoding e : { Encoding::Utf8, Encoding::Utf16, Encoding::Windows1252 }) {
            const std::string tail
                = std::string(benchtext::name(e)) + "/" + std::to_string(mb) + "MB";
            benchmark::RegisterBenchmark(("read/" + tail).c_str(), readTextFileBench, mb, e)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("read_floor/" + tail).c_str(), readFloorBench, mb, e)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    // The decoding pieces beside what the libraries offer for the same work, and beside
    // QString::fromUtf8 of the same bytes.
    const auto addDecoder = [&](const char *name, Encoding e, auto decode) {
        for (const qsizetype mb : sizes) {
            const std::string full = std::string("decode/") + name + "/" + benchtext::name(e) + "/"
                + std::to_string(mb) + "MB";
            benchmark::RegisterBenchmark(full.c_str(),
                [mb, e, decode](benchmark::State &s) { decodeBench(s, mb, e, decode); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    };
    for (const Encoding e : { Encoding::Utf8, Encoding::Windows1252 }) {
        addDecoder("floor_fromutf8", e, [](QByteArrayView b) { return QString::fromUtf8(b); });
        addDecoder("ours_decodetext", e, [](QByteArrayView b) { return decodeText(b); });
        addDecoder("icu_utf8_stray_cp1252", e, icuUtf8WithStrayBytes);
    }
    // For UTF-8 alone: Qt's check, then Qt's decoder.
    addDecoder("qt_isvalid_fromutf8", Encoding::Utf8, [](QByteArrayView b) {
        return QUtf8StringView(b).isValidUtf8() ? QString::fromUtf8(b) : QString();
    });
    // For Windows-1252 alone: Qt's decoder (ICU's underneath) and ICU's.
    addDecoder("qt_windows1252", Encoding::Windows1252,
        [](QByteArrayView b) { return QString(QStringDecoder("windows-1252").decode(b)); });
    addDecoder("icu_windows1252", Encoding::Windows1252, icuWindows1252);

    // The programs' whole Load also at a size between, to show it linear. 40 MB, so that its
    // buffers, like those of 100 MB, are above glibc's 32 MB limit for reusing freed blocks:
    // below it a loop gets memory that is already faulted in, which a first load never has.
    std::vector<qsizetype> loadSizes = sizes;
    loadSizes.insert(loadSizes.begin() + 1, quick ? 2 : 40);
    // And a gigabyte, beside reading it and QString::fromUtf8 on one core.
    if (!quick) {
        loadSizes.push_back(1024);
        benchmark::RegisterBenchmark("read_floor/utf8/1024MB", readFloorBench, 1024, Encoding::Utf8)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const qsizetype mb : loadSizes) {
        std::string tail = "/";
        tail += std::to_string(mb) + "MB";
        const auto add = [&](const std::string &name, auto function) {
            benchmark::RegisterBenchmark((name + tail).c_str(), function, mb)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("marquo_load", marquoLoadBench);
        add("pagrando_load", pagrandoLoadBench);
        // The preparation alone, on one core, at the sizes below a gigabyte.
        if (mb >= 1024)
            continue;
        add("marquo_prepare", marquoPrepareBench);
        add("whitespace_scan", whitespaceScanBench);
        add("pagrando_prepare", pagrandoPrepareBench);
        add("toupper_floor", toUpperFloorBench);
    }

    return runRegisteredBenchmarks(argc, argv, quick);
}
