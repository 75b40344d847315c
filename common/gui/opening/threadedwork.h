#pragma once

#include "runtime/work.h"

#include <QObject>
#include <QThreadPool>

// The WorkRunner of a window: each work runs on a thread of its own, one work at a time, and
// spreads its pieces over a pool of the machine's cores; its end comes back through the event
// loop of the thread that started it. Destroying the runner waits for the work under way, which
// its owner has told to stop first; an end not yet delivered is then never delivered.
class ThreadedWork final : public QObject, public WorkRunner
{
    Q_OBJECT

public:
    explicit ThreadedWork(QObject *parent = nullptr);
    ~ThreadedWork() override;

    void start(std::function<void(const ParallelFor &)> work, std::function<void()> done) override;

private:
    QThreadPool m_works; // one thread: works one after another
    QThreadPool m_pieces;
};
