#pragma once

#include "runtime/work.h"

#include <QObject>
#include <QThreadPool>

// One work at a time, its pieces over the machine's cores, its end back on the starting thread's
// event loop. Destruction waits for the work under way (told to stop first), and drops its end.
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
