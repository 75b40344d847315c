#pragma once

#include "testing/widgetchecks.h"
#include "text/textfileloader.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

// While it lives, each load's work waits, wherever the program runs it, until `whileReading` has
// run on the main thread, from the event loop if the program keeps one going during the read;
// then the work goes on. Lets a test look at a window while its file is being read.
class GatedReading final : public ReadRunner
{
public:
    explicit GatedReading(std::function<void()> whileReading)
        : m_whileReading(std::move(whileReading)), m_before(setReadRunner(this))
    {
    }
    ~GatedReading() override { setReadRunner(m_before); }
    GatedReading(const GatedReading &) = delete;
    GatedReading &operator=(const GatedReading &) = delete;

    // Whether `whileReading` ran while a read was waiting for it.
    bool lookedDuringRead() const { return m_lookedDuringRead; }

    void run(const std::function<void()> &work) override
    {
        auto gate = std::make_shared<std::promise<void>>();
        const std::shared_future<void> opened = gate->get_future().share();
        auto waiting = std::make_shared<std::atomic<bool>>(true);
        QTimer::singleShot(0, [this, gate, waiting] {
            m_lookedDuringRead = waiting->load();
            m_whileReading();
            gate->set_value();
        });
        const auto gated = [&work, opened, waiting] {
            // A program that runs no event loop meanwhile never lets the look happen: the work
            // goes on after a while, and lookedDuringRead() tells.
            opened.wait_for(std::chrono::seconds(10));
            waiting->store(false);
            work();
        };
        if (m_before)
            m_before->run(gated);
        else
            gated();
    }

private:
    std::function<void()> m_whileReading;
    ReadRunner *m_before;
    bool m_lookedDuringRead = false;
};

// What a window showed while its file was being read.
struct SeenWhileReading
{
    bool looked = false; // the look happened during the read at all
    bool dialogGone = false; // the file dialog was off the screen
    bool repainted = false; // the window painted again when asked to
    Qt::CursorShape pointer = Qt::ArrowCursor;
};

// Presses `load` on `window`, chooses `path` in the window's file dialog as a user would, and
// looks at the window while the file is read.
inline SeenWhileReading loadWatchingTheWindow(QWidget *window, QWidget *load, const QString &path)
{
    SeenWhileReading seen;
    int paints = 0;
    struct PaintCounter final : QObject
    {
        int &count;
        explicit PaintCounter(int &c) : count(c) { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    window->installEventFilter(&counter);
    GatedReading gate([&] {
        auto *dialog = window->findChild<QFileDialog *>();
        seen.dialogGone = dialog && !dialog->isVisible();
        if (const QCursor *cursor = QApplication::overrideCursor())
            seen.pointer = cursor->shape();
        const int before = paints;
        window->update();
        seen.repainted = QTest::qWaitFor([&] { return paints > before; });
    });
    widgetchecks::whenModalOpens<QFileDialog>(
        [&path](QFileDialog *dialog) { widgetchecks::typeIntoDialog(dialog, path); });
    QTest::mouseClick(load, Qt::LeftButton);
    window->removeEventFilter(&counter);
    seen.looked = gate.lookedDuringRead();
    return seen;
}
