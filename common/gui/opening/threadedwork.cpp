/*
 * Runs work away from the windows and reports its end on this object's thread. The work gets a
 * function that spreads numbered pieces over a second pool and waits for them all. With two pools,
 * a work that waits never takes up a thread its pieces need.
 */
#include "opening/threadedwork.h"

#include <QtConcurrent>

#include <numeric>
#include <vector>

ThreadedWork::ThreadedWork(QObject *parent) : QObject(parent)
{
    m_works.setMaxThreadCount(1);
    m_works.setObjectName(QStringLiteral("works"));
    m_pieces.setObjectName(QStringLiteral("pieces"));
}

ThreadedWork::~ThreadedWork()
{
    // Works first: one still running may yet hand out pieces.
    m_works.waitForDone();
    m_pieces.waitForDone();
}

void ThreadedWork::start(std::function<void(const ParallelFor &)> work, std::function<void()> done)
{
    const ParallelFor spread = [this](qsizetype count, const std::function<void(qsizetype)> &job) {
        if (count <= 1) {
            oneAfterAnother(count, job);
            return;
        }
        // blockingMap walks a sequence, so a count of 3 becomes 0, 1, 2.
        std::vector<qsizetype> pieces(std::size_t(count), 0);
        std::iota(pieces.begin(), pieces.end(), qsizetype(0));
        try {
            QtConcurrent::blockingMap(&m_pieces, pieces, [&job](qsizetype i) { job(i); });
        } catch (const QUnhandledException &wrapped) {
            // What a piece threw, as it threw it: a bad_alloc stays one.
            if (wrapped.exception())
                std::rethrow_exception(wrapped.exception());
            throw;
        }
    };
    QtConcurrent::run(&m_works, [work = std::move(work), spread] {
        // The end comes whatever the work throws: an exception would skip the .then().
        try {
            work(spread);
        } catch (...) {
        }
    }).then(this, [done = std::move(done)] { done(); });
}
