// The real windows of both programs at work in one process, measured from inside: memory after a
// load and over many ticks, the precision of the crawl's timer, the CPU a crawl or the paging
// takes, and the wake-ups while stopped; beside a bare widget doing the same at the same period.
// Prints one JSON object.
//
//   bench_window memory marquo|pagrando MEGABYTES TICKS
//   bench_window crawl PERIOD_MS SECONDS [BUSY_PROCESSES]   the real Marquo window crawling
//   bench_window bare-crawl PERIOD_MS SECONDS [label]       a bare QLineEdit doing the same,
//                                                           with the elapsed time in a label
//   bench_window page SECONDS                               the real Pagrando window paging
//   bench_window bare-page SECONDS                          a bare QPlainTextEdit doing the same
//   bench_window idle marquo|pagrando|bare SECONDS          stopped: wake-ups of every thread
//   bench_window load marquo|pagrando MEGABYTES             a file loading into the window: how
//                                                           long, the peak memory, the longest
//                                                           gap between frames, and the time
//                                                           from Ctrl+Q to the window's end
//   bench_window load-document marquo|pagrando pdf|epub COUNT  the same of a PDF of COUNT pages
//                                                           or an EPUB of COUNT chapters, with
//                                                           the size of its text
//   bench_window extract-peak pdf|epub COUNT                the peak memory of the libraries'
//                                                           own extraction of the same document
//   bench_window voice                                      read aloud with the real voice, in
//                                                           tools/with-speech-session: the
//                                                           longest gap between frames from
//                                                           the first F8, and with the service
//                                                           stopped, the time from its stop to
//                                                           the message, and from Ctrl+Q to
//                                                           the window's and the process's end
#include "benchdocuments.h"
#include "benchtext.h"
#include "controls/fonts.h"
#include "controls/graphicalbutton.h"
#include "controls/twips.h"
#include "crawlcontroller.h"
#include "formats/formattext.h"
#include "frmmarquo.h"
#include "frmvrel.h"
#include "program/readerwindow.h"
#include "text/displaytext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CPU time of all threads of this process, to the nanosecond (the kernel's scheduler clock; the
// user and system times of getrusage are sampled at the timer tick, too coarse for 3 % of a core).
double cpuSeconds()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Voluntary context switches of every thread of this process so far: each is one time a thread
// went to sleep to wait, and so one wake-up. (Being made to give way to another process is not
// counted: on a busy machine that happens to a sleeping program too.)
qint64 contextSwitches()
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `window` has no load under way.
void waitUntilLoaded(QWidget *window)
{
    auto *reader = qobject_cast<ReaderWindow *>(window);
    if (!QTest::qWaitFor([reader] { return !reader->isLoading(); }, 3'600'000))
        qFatal("the load did not end");
}

// Chooses `path` in the file dialog the next Load opens, as a user would: types it into the
// dialog's name box and presses Return.
void chooseInNextDialog(QWidget *window, const QString &path)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, window, path] {
        auto *dialog = window->findChild<QFileDialog *>();
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            qFatal("the file dialog has no name box");
        poll->stop();
        poll->deleteLater();
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, path);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->hide();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    poll->start(10);
}

template<typename Window> void showAndSettle(Window &window)
{
    window.showMaximized();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window did not appear");
    runFor(500);
}

// Clicks a button with the mouse, as a user would: the button takes the focus.
void click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    if (!button)
        qFatal("no button %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString writeSample(const QTemporaryDir &dir, qsizetype megabytes)
{
    const QString path = dir.filePath(QStringLiteral("sample.txt"));
    benchtext::writeFile(path,
        benchtext::encode(benchtext::proseOfBytes(megabytes << 20), benchtext::Encoding::Utf8));
    return path;
}

// Keeps `count` other processes spinning until the object goes.
class BusyCores
{
public:
    explicit BusyCores(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                std::atomic<unsigned long> spin = 0;
                for (;;)
                    spin.fetch_add(1, std::memory_order_relaxed);
            }
            m_pids.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (const pid_t pid : m_pids)
            kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> m_pids;
};

// Tick times of a timer over a stretch of seconds, and the CPU the process took meanwhile.
class TickRecorder
{
public:
    explicit TickRecorder(QTimer *timer)
    {
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (m_recording)
                m_ticks.push_back(monotonicNs());
        });
    }

    QJsonObject record(int periodMs, int seconds)
    {
        runFor(1000); // let the first ticks settle
        const double cpuBefore = cpuSeconds();
        const qint64 wallBefore = monotonicNs();
        m_recording = true;
        runFor(seconds * 1000);
        m_recording = false;
        const double cpu = cpuSeconds() - cpuBefore;
        const double wall = double(monotonicNs() - wallBefore) / 1e9;

        std::vector<double> deviations;
        for (std::size_t i = 1; i < m_ticks.size(); ++i)
            deviations.push_back(std::abs(double(m_ticks[i] - m_ticks[i - 1]) / 1e6 - periodMs));
        std::sort(deviations.begin(), deviations.end());
        QJsonObject result;
        result[QStringLiteral("ticks")] = qint64(m_ticks.size());
        result[QStringLiteral("cpu_percent")] = 100.0 * cpu / wall;
        if (deviations.empty())
            return result;
        result[QStringLiteral("median_abs_deviation_ms")] = deviations[deviations.size() / 2];
        result[QStringLiteral("p99_abs_deviation_ms")] = deviations[deviations.size() * 99 / 100];
        result[QStringLiteral("max_abs_deviation_ms")] = deviations.back();
        // Drift: how much later than the first ticks the last ones come, against the times
        // they were due; medians of ten, so that one late tick does not count as drift.
        std::vector<double> lateness;
        for (std::size_t i = 0; i < m_ticks.size(); ++i)
            lateness.push_back(double(m_ticks[i] - m_ticks[0]) / 1e6 - double(i) * periodMs);
        const std::size_t n = std::min<std::size_t>(10, (lateness.size() + 1) / 2);
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        result[QStringLiteral("drift_ms")]
            = median({ lateness.end() - qsizetype(n), lateness.end() })
            - median({ lateness.begin(), lateness.begin() + qsizetype(n) });
        return result;
    }

private:
    std::vector<qint64> m_ticks;
    bool m_recording = false;
};

QJsonObject crawl(int periodMs, int seconds, int busy)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir, 2);
    frmmarquo window;
    showAndSettle(window);
    chooseInNextDialog(&window, path);
    click(&window, "cmdLoad");
    waitUntilLoaded(&window);
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrtimer"));
    while (timer->interval() > periodMs)
        click(&window, "cmdFaster");
    while (timer->interval() < periodMs)
        click(&window, "cmdSlow");
    TickRecorder recorder(timer);
    click(&window, "cmdStart");
    BusyCores cores(busy);
    QJsonObject result = recorder.record(periodMs, seconds);
    result[QStringLiteral("busy_processes")] = busy;
    return result;
}

// With `withLabel`, a label beside the box shows the elapsed seconds at every tick too, as the
// crawl window's does: what that label costs on its own.
QJsonObject bareCrawl(int periodMs, int seconds, bool withLabel)
{
    const QString text = benchtext::prose(1 << 20);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(twipsRect(2040, 1920, 12135, 675));
    edit->setFont(sansSerifFont(24, true));
    // As in the programs once a button was clicked, the box has no focus and no blinking cursor.
    edit->setFocusPolicy(Qt::NoFocus);
    showAndSettle(window);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(periodMs);
    QLabel *label = nullptr;
    if (withLabel) {
        label = new QLabel(&window);
        label->setGeometry(twipsRect(6960, 360, 1215, 375));
        label->setFont(sansSerifFont(9.75, true));
        label->show();
    }
    QElapsedTimer elapsed;
    elapsed.start();
    qsizetype tick = 0;
    // The same cut of each slice as the crawl box gets.
    const int capacity = oneLineCapacity(edit->font(), edit->width());
    QObject::connect(&timer, &QTimer::timeout, [&] {
        edit->setText(oneLineText(QStringView(text).sliced(tick, tick + 42), capacity));
        edit->setCursorPosition(0);
        if (label)
            label->setText(CrawlController::formatSeconds(elapsed.nsecsElapsed(), QLocale()));
        ++tick;
    });
    TickRecorder recorder(&timer);
    timer.start();
    return recorder.record(periodMs, seconds);
}

QJsonObject page(int seconds)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir, 2);
    frmVrel window;
    showAndSettle(window);
    chooseInNextDialog(&window, path);
    click(&window, "cmdLOAD");
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrTimer"));
    TickRecorder recorder(timer);
    click(&window, "cmdStart");
    return recorder.record(timer->interval(), seconds);
}

QJsonObject barePage(int seconds)
{
    const QString text = benchtext::prose(1 << 20).toUpper();
    QWidget window;
    auto *edit = new QPlainTextEdit(&window);
    // Configured as the page box is, its scroll bar always there.
    setUpPageBox(edit);
    // As in the programs once a button was clicked, the box has no focus and no blinking cursor.
    edit->setFocusPolicy(Qt::NoFocus);
    showAndSettle(window);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(6000);
    qsizetype page = 0;
    QObject::connect(&timer, &QTimer::timeout,
        [&] { edit->setPlainText(QStringView(text).sliced(190 * page++, 190).toString()); });
    TickRecorder recorder(&timer);
    timer.start();
    return recorder.record(timer.interval(), seconds);
}

// Counts the timer events each kind of object gets while installed: who wakes the process.
class TimerCensus final : public QObject
{
    Q_OBJECT

public:
    TimerCensus() { QCoreApplication::instance()->installEventFilter(this); }
    QJsonObject counts() const { return m_counts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            // A timer of a widget's helper object is told by the widget's name.
            const QObject *named = watched->objectName().isEmpty() && watched->parent()
                ? watched->parent()
                : watched;
            const QString who = QLatin1String(watched->metaObject()->className()) + QLatin1Char(' ')
                + named->objectName();
            m_counts[who] = m_counts[who].toInt() + 1;
        }
        return false;
    }

private:
    QJsonObject m_counts;
};

// After a load and a start, stopped (Pause in Marquo, Stop in Pagrando): how often the process
// wakes.
QJsonObject idle(const QString &which, int seconds)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir, 1);
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("marquo")) {
        window = std::make_unique<frmmarquo>();
        showAndSettle(*window);
        chooseInNextDialog(window.get(), path);
        click(window.get(), "cmdLoad");
        waitUntilLoaded(window.get());
        click(window.get(), "cmdStart");
        runFor(1000);
        click(window.get(), "cmdpause");
    } else if (which == QLatin1String("pagrando")) {
        window = std::make_unique<frmVrel>();
        showAndSettle(*window);
        chooseInNextDialog(window.get(), path);
        click(window.get(), "cmdLOAD");
        click(window.get(), "cmdStart");
        runFor(1000);
        click(window.get(), "cmdStop");
    } else {
        window = std::make_unique<QWidget>();
        auto *edit = new QLineEdit(window.get());
        edit->setGeometry(twipsRect(2040, 1920, 12135, 675));
        edit->setFont(sansSerifFont(24, true));
        edit->setText(QStringLiteral("Some text"));
        edit->setFocusPolicy(Qt::NoFocus);
        showAndSettle(*window);
    }
    runFor(1000);
    const qint64 before = contextSwitches();
    const double cpuBefore = cpuSeconds();
    QJsonObject timers;
    {
        TimerCensus census;
        runFor(seconds * 1000);
        timers = census.counts();
    }
    QJsonObject result;
    result[QStringLiteral("timer_events")] = timers;
    // The one timer that ends the stretch wakes the process once.
    result[QStringLiteral("wakeups_per_second")]
        = double(std::max<qint64>(contextSwitches() - before - 1, 0)) / seconds;
    result[QStringLiteral("cpu_percent")] = 100.0 * (cpuSeconds() - cpuBefore) / seconds;
    return result;
}

QJsonObject memory(const QString &which, qsizetype megabytes, int ticks)
{
    QTemporaryDir dir;
    const QString path = writeSample(dir, megabytes);
    const qint64 fileBytes = QFileInfo(path).size();
    std::unique_ptr<QWidget> window;
    std::function<void()> tick;
    const bool marquo = which == QLatin1String("marquo");
    if (marquo) {
        auto *w = new frmmarquo;
        window.reset(w);
        tick = [w] {
            w->controller().onTick();
        };
    } else {
        auto *w = new frmVrel;
        window.reset(w);
        tick = [w] {
            w->controller().onTick();
        };
    }
    showAndSettle(*window);
    // The empty state: the window up, and its file dialog used once to load an empty file.
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    benchtext::writeFile(empty, QByteArray());
    chooseInNextDialog(window.get(), empty);
    click(window.get(), marquo ? "cmdLoad" : "cmdLOAD");
    waitUntilLoaded(window.get());
    runFor(500);
    const qint64 emptyState = residentBytes();

    const qint64 loadStart = monotonicNs();
    chooseInNextDialog(window.get(), path);
    click(window.get(), marquo ? "cmdLoad" : "cmdLOAD");
    waitUntilLoaded(window.get());
    const double loadSeconds = double(monotonicNs() - loadStart) / 1e9;
    runFor(500);
    const qint64 loaded = residentBytes();

    click(window.get(), "cmdStart");
    QJsonObject result;
    result[QStringLiteral("file_bytes")] = fileBytes;
    result[QStringLiteral("empty_rss")] = emptyState;
    result[QStringLiteral("loaded_rss")] = loaded;
    result[QStringLiteral("above_empty_per_file_byte")] = double(loaded - emptyState) / fileBytes;
    result[QStringLiteral("load_seconds_with_dialog")] = loadSeconds;

    // Ticks as fast as the window can paint them; the resident set is sampled ten times.
    std::vector<qint64> samples;
    for (int i = 0; i < ticks; ++i) {
        tick();
        QCoreApplication::sendPostedEvents();
        if ((i + 1) % std::max(ticks / 10, 1) == 0)
            samples.push_back(residentBytes());
    }
    QCoreApplication::processEvents();
    result[QStringLiteral("ticks")] = ticks;
    if (!samples.empty()) {
        result[QStringLiteral("rss_after_first_tenth")] = samples.front();
        result[QStringLiteral("rss_after_last_tenth")] = samples.back();
        result[QStringLiteral("growth_bytes")] = samples.back() - samples.front();
    }
    return result;
}

// The peak of this process's resident memory since the last reset, in bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Paints of a widget asked for every few milliseconds: the longest stretch without one.
class FrameGaps final : public QObject
{
    Q_OBJECT

public:
    explicit FrameGaps(QWidget *widget) : m_widget(widget)
    {
        widget->installEventFilter(this);
        connect(&m_ask, &QTimer::timeout, widget, qOverload<>(&QWidget::update));
        m_ask.setTimerType(Qt::PreciseTimer);
        m_ask.start(5);
    }
    void begin()
    {
        m_last = monotonicNs();
        m_longest = 0;
    }
    double longestMs() const { return double(std::max(m_longest, monotonicNs() - m_last)) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            const qint64 now = monotonicNs();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        }
        return false;
    }

private:
    QWidget *m_widget;
    QTimer m_ask;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

QJsonObject loadFile(const QString &which, const QString &path);

QJsonObject load(const QString &which, int megabytes)
{
    QTemporaryDir dir;
    return loadFile(which, writeSample(dir, megabytes));
}

// A document of `count` pages or chapters, in `dir`.
QString writeDocument(const QTemporaryDir &dir, const QString &kind, int count)
{
    const QString path = dir.filePath(QStringLiteral("book.") + kind);
    if (kind == QLatin1String("epub")) {
        benchdocuments::writeEpub(path, count);
        return path;
    }
    QFile out(path);
    const QByteArray bytes = benchdocuments::pdf(count);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write the sample document");
    return path;
}

// A document loading into the window, with the size of its text.
QJsonObject loadDocument(const QString &which, const QString &kind, int count)
{
    QTemporaryDir dir;
    const QString path = writeDocument(dir, kind, count);
    qsizetype units = 0;
    {
        const CancelFlag wanted = false;
        const std::optional<LoadResult> read = readFormattedFile(path, wanted, oneAfterAnother);
        if (!read || !read->isLoaded())
            qFatal("the sample document does not load");
        units = read->text().size();
    }
    QJsonObject result = loadFile(which, path);
    result[QStringLiteral("text_bytes")] = double(units) * 2;
    return result;
}

// The libraries' own extraction of a document, alone in this process: its peak memory.
QJsonObject extractPeak(const QString &kind, int count)
{
    QTemporaryDir dir;
    const QString path = writeDocument(dir, kind, count);
    const qint64 empty = residentBytes();
    resetPeakResident();
    if (kind == QLatin1String("epub"))
        benchdocuments::unzipAndParse(path, count);
    else
        benchdocuments::popplerText(QFile::encodeName(path).toStdString());
    QJsonObject result;
    result[QStringLiteral("peak_above_empty_bytes")] = peakResidentBytes() - empty;
    return result;
}

QJsonObject loadFile(const QString &which, const QString &path)
{
    const bool marquo = which == QLatin1String("marquo");
    const auto make = [marquo]() -> std::unique_ptr<ReaderWindow> {
        if (marquo)
            return std::make_unique<frmmarquo>();
        return std::make_unique<frmVrel>();
    };
    QJsonObject result;
    result[QStringLiteral("file_bytes")] = QFileInfo(path).size();
    {
        const std::unique_ptr<ReaderWindow> window = make();
        showAndSettle(*window);
        auto *box = window->findChild<QWidget *>(
            marquo ? QStringLiteral("txttext") : QStringLiteral("txtText"));
        FrameGaps gaps(box);
        runFor(500);
        const qint64 empty = residentBytes();
        resetPeakResident();
        gaps.begin();
        const qint64 start = monotonicNs();
        window->openFile(path);
        waitUntilLoaded(window.get());
        result[QStringLiteral("load_seconds")] = double(monotonicNs() - start) / 1e9;
        result[QStringLiteral("longest_frame_gap_ms")] = gaps.longestMs();
        result[QStringLiteral("peak_above_empty_bytes")] = peakResidentBytes() - empty;
        result[QStringLiteral("empty_rss")] = empty;
    }
    // Ctrl+Q a moment into a load: the time until the window and all its work are gone.
    {
        std::unique_ptr<ReaderWindow> window = make();
        showAndSettle(*window);
        window->openFile(path);
        runFor(300);
        const bool stillLoading = window->isLoading();
        const qint64 start = monotonicNs();
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        window.reset();
        result[QStringLiteral("quit_seconds")] = double(monotonicNs() - start) / 1e9;
        result[QStringLiteral("quit_while_loading")] = stillLoading;
    }
    return result;
}

// Runs the event loop until `done` holds or `ms` have passed; whether it held.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        runFor(10);
    }
    return true;
}

// The window reading aloud, in a process of its own (voice-window), so that its end can be timed
// from outside: the time from Ctrl+Q to the process's exit.
QJsonObject voice()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("voice-window") });
    if (!child.waitForStarted())
        qFatal("the window's process did not start");
    QByteArray out;
    while (child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    const qint64 ended = monotonicNs();
    out += child.readAllStandardOutput();
    QJsonObject result = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    if (result.contains(QStringLiteral("quit_started_ns")))
        result[QStringLiteral("quit_to_exit_seconds")]
            = double(ended - qint64(result[QStringLiteral("quit_started_ns")].toDouble())) / 1e9;
    result[QStringLiteral("exit_code")] = child.exitCode();
    return result;
}

QJsonObject voiceWindow()
{
    QJsonObject result;
    const pid_t service = pid_t(qEnvironmentVariableIntValue("SPEECH_SESSION_SPEECHD_PID"));
    if (service <= 0 || !qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM")) {
        result[QStringLiteral("problem")] = qEnvironmentVariableIsEmpty("SPEECH_SESSION_PROBLEM")
            ? QStringLiteral("not in tools/with-speech-session")
            : qEnvironmentVariable("SPEECH_SESSION_PROBLEM");
        return result;
    }
    QTemporaryDir dir;
    const QString path = writeSample(dir, 1);
    auto window = std::make_unique<frmVrel>();
    showAndSettle(*window);
    window->openFile(path);
    waitUntilLoaded(window.get());
    auto *box = window->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    const auto marked = [box] {
        return !box->extraSelections().isEmpty();
    };
    FrameGaps gaps(box);
    QTest::keyClick(box, Qt::Key_Right, Qt::AltModifier);
    runFor(300);

    // The first F8: the service reached, the voice set up, the first words said.
    gaps.begin();
    qint64 start = monotonicNs();
    QTest::keyClick(box, Qt::Key_F8);
    const bool marks = runUntil(marked, 30000);
    result[QStringLiteral("f8_to_first_mark_seconds")] = double(monotonicNs() - start) / 1e9;
    result[QStringLiteral("marks")] = marks;
    runFor(2000);
    result[QStringLiteral("f8_longest_frame_gap_ms")] = gaps.longestMs();

    // The service stopped mid-page: the message comes, and stays up a second before it is read.
    qint64 told = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!message)
            return;
        if (!told)
            told = monotonicNs();
        else if (monotonicNs() - told > 1'000'000'000)
            message->close();
    });
    answer.start(5);
    gaps.begin();
    start = monotonicNs();
    ::kill(service, SIGSTOP);
    runUntil([&told] { return told != 0; }, 60000);
    result[QStringLiteral("stop_to_message_seconds")]
        = told ? double(told - start) / 1e9 : QJsonValue(QJsonValue::Null);
    runUntil([] { return !QApplication::activeModalWidget(); }, 10000);
    runFor(1000);
    result[QStringLiteral("stopped_longest_frame_gap_ms")] = gaps.longestMs();

    // F8 again, the service still stopped: the speaker's thread is caught in a call that never
    // returns when Ctrl+Q comes.
    window->activateWindow();
    QTest::keyClick(box, Qt::Key_F8);
    runFor(300);
    start = monotonicNs();
    result[QStringLiteral("quit_started_ns")] = double(start);
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    window.reset();
    result[QStringLiteral("quit_to_window_gone_seconds")] = double(monotonicNs() - start) / 1e9;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    const auto number = [&args](int i, int fallback) {
        bool ok = false;
        const int n = args.value(i).toInt(&ok);
        return ok ? n : fallback;
    };
    QJsonObject result;
    if (mode == QLatin1String("memory"))
        result = memory(args.value(1), number(2, 100), number(3, 1000));
    else if (mode == QLatin1String("crawl"))
        result = crawl(number(1, 200), number(2, 60), number(3, 0));
    else if (mode == QLatin1String("bare-crawl"))
        result = bareCrawl(number(1, 200), number(2, 60), args.value(3) == QLatin1String("label"));
    else if (mode == QLatin1String("page"))
        result = page(number(1, 60));
    else if (mode == QLatin1String("bare-page"))
        result = barePage(number(1, 60));
    else if (mode == QLatin1String("idle"))
        result = idle(args.value(1), number(2, 10));
    else if (mode == QLatin1String("load"))
        result = load(args.value(1), number(2, 100));
    else if (mode == QLatin1String("load-document"))
        result = loadDocument(args.value(1), args.value(2), number(3, 1000));
    else if (mode == QLatin1String("extract-peak"))
        result = extractPeak(args.value(1), number(2, 1000));
    else if (mode == QLatin1String("voice"))
        result = voice();
    else if (mode == QLatin1String("voice-window"))
        result = voiceWindow();
    else
        qFatal("unknown mode; see the top of bench_window.cpp");
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

#include "bench_window.moc"
