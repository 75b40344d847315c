#include "opening/windowedreading.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <system_error>
#include <thread>

void WindowedReading::run(const std::function<void()> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::exception_ptr failure;
    QEventLoop loop;
    const auto workThenWake = [&work, &failure, &loop] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    std::thread worker;
    try {
        worker = std::thread(workThenWake);
    } catch (const std::system_error &) {
        workThenWake(); // no thread to be had: here, then, with the windows waiting
    }
    // Held back, the user's clicks and keys (closing the window too) come once the load is
    // over, as they would after a read on this thread.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (worker.joinable())
        worker.join();
    // The pointer goes back once the event loop runs again, after what the caller makes of the
    // text: the characters counted, the capitals made.
    QTimer::singleShot(0, qApp, [] { QApplication::restoreOverrideCursor(); });
    if (failure)
        std::rethrow_exception(failure);
}

void readFilesOffTheMainThread()
{
    static WindowedReading reading;
    setReadRunner(&reading);
}
