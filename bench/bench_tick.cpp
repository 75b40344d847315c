// One tick, controller and window together, at characters far apart in a long text: the cost of
// a tick must not grow with the position. Beside it, the controller alone and the bare widget
// showing the very same text.
//
// With READING_AIDS_BENCH_ZOOM=<percent> the same ticks are timed with both windows zoomed to
// that step, each beside the bare widget at the zoomed box's size and font, and nothing else.
#include "benchmain.h"
#include "benchtext.h"
#include "benchviews.h"
#include "crawlcontroller.h"
#include "frmmarquo.h"
#include "frmvrel.h"
#include "pagercontroller.h"
#include "runtime/clock.h"
#include "testing/fakechooser.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "text/displaytext.h"
#include "zoom/zoomcontroller.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Counts the paint events a widget gets, to show that a timed tick really painted.
class PaintCounter final : public QObject
{
    Q_OBJECT

public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Lets the window repaint what the tick changed, as the event loop would before the next tick.
void paintNow()
{
    QCoreApplication::sendPostedEvents();
}

// Zooms a window to `percent` with its zoom controller, a step at a time as the keys do.
void zoomTo(ZoomController &zoom, int percent)
{
    while (zoom.percent() < percent)
        zoom.onZoomIn();
    if (zoom.percent() != percent)
        qFatal("%d %% is not a step of the zoom", percent);
    paintNow();
}

// Shows `window` maximized, at `percent` % of its design.
template<typename Window> void showZoomed(Window &window, const char *name, int percent)
{
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the %s window did not appear", name);
    zoomTo(window.zoom(), percent);
}

// Ticks `controller` on without showing anything through `relay` for as long as `notThere` says.
template<typename Controller, typename Relay>
void tickQuietly(Controller &controller, Relay &relay, const std::function<bool()> &notThere)
{
    relay.setForwarding(false);
    while (notThere())
        controller.onTick();
    relay.setForwarding(true);
}

// `count` ticks, each painted: the glyphs of the box's font are drawn once and cached.
template<typename Controller> void paintedTicks(Controller &controller, int count)
{
    for (int i = 0; i < count; ++i) {
        controller.onTick();
        paintNow();
    }
}

// Shows a bare window of `edit`, in the place, font and colours of `box`.
void showBare(QWidget *host, QWidget *edit, const QWidget *box)
{
    edit->setGeometry(box->geometry());
    edit->setFont(box->font());
    edit->setPalette(box->palette());
    host->showMaximized();
    if (!QTest::qWaitForWindowExposed(host))
        qFatal("the bare window did not appear");
}

QWidget *paintedPart(QLineEdit *box)
{
    return box;
}

QWidget *paintedPart(QPlainTextEdit *box)
{
    return box->viewport();
}

// A program's window shown at `zoom` %, its text box, the paints the part of the box that shows
// the text gets, and a chooser that picks `path`.
template<typename Window, typename Box> struct WindowRig
{
    WindowRig(const QString &path, const char *name, const char *boxName, int zoom)
    {
        chooser.choose(path);
        showZoomed(window, name, zoom);
        box = window.template findChild<Box *>(QLatin1String(boxName));
        counter = std::make_unique<PaintCounter>(paintedPart(box));
    }

    Window window;
    FakeChooser chooser;
    Box *box = nullptr;
    std::unique_ptr<PaintCounter> counter;
};

struct Setup
{
    QString path;
    qsizetype characters = 0;
    std::vector<qsizetype> crawlPositions; // 1-based characters
    std::vector<qsizetype> pages; // 1-based pages
};

// A controller showing the window from one position of the crawl on.
struct CrawlAt
{
    CrawlAt(CrawlView *window, FileChooser &chooser, const Clock &clock)
        : relay(window), controller(relay, chooser, work, clock, state)
    {
    }
    RelayCrawlView relay;
    RunAtOnce work;
    FakeStore state;
    CrawlController controller;
};

struct CrawlRig : WindowRig<frmmarquo, QLineEdit>
{
    // One controller for each position, all showing the same window, so that the positions can
    // be timed in turn, round after round: what else the machine does then weighs on all alike.
    CrawlRig(const QString &path, const std::vector<qsizetype> &positions, int zoom)
        : WindowRig(path, "Marquo", "txttext", zoom)
    {
        for (const qsizetype position : positions) {
            auto at = std::make_unique<CrawlAt>(&window, chooser, clock);
            at->controller.onLoad();
            at->controller.onStart();
            advanceTo(at->controller, at->relay, position);
            crawls[position] = std::move(at);
        }
        alone.onLoad();
        alone.onStart();
        for (auto &[position, at] : crawls)
            paintedTicks(at->controller, 10);
    }

    // Ticks without showing anything until the next tick starts at character `position`.
    void advanceTo(CrawlController &c, RelayCrawlView &view, qsizetype position)
    {
        tickQuietly(c, view, [&c, position] { return c.tickCount() + 1 < position; });
    }

    MonotonicClock clock;
    std::map<qsizetype, std::unique_ptr<CrawlAt>> crawls;
    RelayCrawlView nowhere;
    RunAtOnce work;
    FakeStore state;
    CrawlController alone { nowhere, chooser, work, clock, state };
};

struct PageAt
{
    PageAt(PagerView *window, FileChooser &chooser)
        : relay(window), controller(relay, chooser, work, clock, state, voice, settings)
    {
    }
    RelayPagerView relay;
    RunAtOnce work;
    MonotonicClock clock;
    FakeStore state;
    FakeSpeaker voice;
    FakeStore settings;
    PagerController controller;
};

struct PageRig : WindowRig<frmVrel, QPlainTextEdit>
{
    PageRig(const QString &path, const std::vector<qsizetype> &pages, int zoom)
        : WindowRig(path, "Pagrando", "txtText", zoom)
    {
        for (const qsizetype page : pages) {
            auto at = std::make_unique<PageAt>(&window, chooser);
            at->controller.onLoad();
            at->controller.onStart();
            const PagerController &c = at->controller;
            tickQuietly(at->controller, at->relay, [&c, page] {
                return (c.position() - 1) / PagerController::PAGE_LENGTH + 1 < page;
            });
            paintedTicks(at->controller, 3);
            this->pages[page] = std::move(at);
        }
    }

    std::map<qsizetype, std::unique_ptr<PageAt>> pages;
};

// Times the ticks of `controller` with the window, each painted, and the paints `counter` counts
// a tick.
template<typename Controller>
void timePaintedTicks(benchmark::State &state, Controller &controller, const PaintCounter &counter)
{
    const qint64 paintsBefore = counter.paints;
    for (auto _ : state) {
        controller.onTick();
        paintNow();
    }
    state.counters["paints_per_tick"]
        = double(counter.paints - paintsBefore) / double(state.iterations());
}

void crawlTick(benchmark::State &state, CrawlRig *rig, qsizetype position)
{
    timePaintedTicks(state, rig->crawls.at(position)->controller, *rig->counter);
    state.counters["units_given"] = double(rig->box->text().size());
}

void crawlControllerTick(benchmark::State &state, CrawlRig *rig, qsizetype position)
{
    rig->advanceTo(rig->alone, rig->nowhere, position);
    for (auto _ : state)
        rig->alone.onTick();
    state.counters["units_sliced"] = double(rig->nowhere.lastShownUnits());
}

// The bare line edit, same place, font and colours, given what the window gave its box at
// that position: the least any tick of this crawl can cost.
void lineEditFloor(benchmark::State &state, CrawlRig *rig, qsizetype)
{
    static QWidget *host = nullptr;
    static QLineEdit *edit = nullptr;
    if (!host) {
        host = new QWidget;
        edit = new QLineEdit(host);
        showBare(host, edit, rig->box);
    }
    const QString shown = rig->box->text();
    PaintCounter counter(edit);
    bool flip = false;
    for (auto _ : state) {
        // Two texts of the same length, so that every tick changes what is shown.
        edit->setText(flip ? shown : shown.sliced(1) + shown.front());
        edit->setCursorPosition(0);
        flip = !flip;
        paintNow();
    }
    state.counters["paints_per_tick"] = double(counter.paints) / double(state.iterations());
    state.counters["units_given"] = double(shown.size());
}

void pagerTick(benchmark::State &state, PageRig *rig, qsizetype page)
{
    timePaintedTicks(state, rig->pages.at(page)->controller, *rig->counter);
}

void plainTextFloor(benchmark::State &state, PageRig *rig, qsizetype page)
{
    static QWidget *host = nullptr;
    static QPlainTextEdit *edit = nullptr;
    if (!host) {
        host = new QWidget;
        edit = new QPlainTextEdit(host);
        // Configured as the page box is: its scroll bar is always there and is repainted
        // whenever a page has another number of lines.
        setUpPageBox(edit);
        // Its scroll bar as wide as the page box's, which grows with the zoom, so that the text
        // has the same width to wrap in.
        edit->verticalScrollBar()->setStyle(rig->box->verticalScrollBar()->style());
        showBare(host, edit, rig->box);
    }
    const QString &shown = rig->pages.at(page)->controller.pageText();
    const QString text = shown.isEmpty() ? QStringLiteral("PAGE") : shown;
    PaintCounter counter(edit->viewport());
    bool flip = false;
    for (auto _ : state) {
        edit->setPlainText(flip ? text : text.sliced(1) + text.front());
        flip = !flip;
        paintNow();
    }
    state.counters["paints_per_tick"] = double(counter.paints) / double(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // The windows keep their zoom in a configuration folder of the run's own: what the user
    // chose never reaches the figures, and zooming here never changes what the user chose.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const bool quick = benchtext::quickMode();
    const int zoom = qEnvironmentVariableIntValue("READING_AIDS_BENCH_ZOOM");
    const std::string zoomed = zoom ? "_zoom" + std::to_string(zoom) : std::string();
    QTemporaryDir dir;
    Setup setup;
    setup.path = dir.filePath(QStringLiteral("crawl.txt"));
    const qsizetype megabytes = quick ? 2 : 50;
    benchtext::writeFile(setup.path,
        benchtext::encode(benchtext::proseOfBytes(megabytes << 20), benchtext::Encoding::Utf8));
    if (zoom) {
        // The cost of a tick does not grow with the position (the figures at 100 % show it): two
        // positions are enough here.
        setup.crawlPositions
            = quick ? std::vector<qsizetype> { 1, 1000 } : std::vector<qsizetype> { 1000, 1000000 };
    } else {
        setup.crawlPositions = quick ? std::vector<qsizetype> { 1, 1000, 100000 }
                                     : std::vector<qsizetype> { 1, 1000, 1000000, 20000000 };
    }
    setup.pages = quick ? std::vector<qsizetype> { 1, 1000 } : std::vector<qsizetype> { 1, 100000 };

    std::vector<benchmark::internal::Benchmark *> registered;
    const int rounds = quick ? 1 : 9;
    CrawlRig crawl(setup.path, setup.crawlPositions, zoom ? zoom : 100);
    PageRig pager(setup.path, setup.pages, zoom ? zoom : 100);
    for (int round = 1; round <= rounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        for (const qsizetype at : setup.crawlPositions) {
            const std::string tail = "/char:" + std::to_string(at) + suffix;
            registered.push_back(benchmark::RegisterBenchmark(
                ("marquo_tick" + zoomed + tail).c_str(), crawlTick, &crawl, at));
            registered.push_back(benchmark::RegisterBenchmark(
                ("lineedit_floor" + zoomed + tail).c_str(), lineEditFloor, &crawl, at));
        }
        for (const qsizetype page : setup.pages) {
            const std::string tail = "/page:" + std::to_string(page) + suffix;
            registered.push_back(benchmark::RegisterBenchmark(
                ("pagrando_tick" + zoomed + tail).c_str(), pagerTick, &pager, page));
            registered.push_back(benchmark::RegisterBenchmark(
                ("plaintext_floor" + zoomed + tail).c_str(), plainTextFloor, &pager, page));
        }
    }
    for (benchmark::internal::Benchmark *b : registered)
        b->Unit(benchmark::kMicrosecond)->UseRealTime();
    for (const qsizetype at : zoom ? std::vector<qsizetype>() : setup.crawlPositions) {
        // The controller alone takes well under a microsecond: many ticks, to time it well.
        benchmark::RegisterBenchmark(("marquo_controller_tick/char:" + std::to_string(at)).c_str(),
            crawlControllerTick, &crawl, at)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Iterations(quick ? 100 : 100000);
    }

    // A fixed number of ticks for each figure: each tick moves the crawl on by one character, so
    // a figure stays at the position it names.
    for (benchmark::internal::Benchmark *b : registered)
        b->Iterations(qEnvironmentVariableIntValue("READING_AIDS_BENCH_TICKS") > 0
                ? qEnvironmentVariableIntValue("READING_AIDS_BENCH_TICKS")
                : quick ? 3
                        : 200);

    return runRegisteredBenchmarks(argc, argv, quick);
}

#include "bench_tick.moc"
