#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <cstddef>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define READING_AIDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define READING_AIDS_ASAN 1
#endif
#endif

#ifdef READING_AIDS_ASAN
// From the sanitizers' allocator interface, which GCC does not ship as a header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// How much memory a process uses, for tests that look for leaks over a long run.
namespace memory {

constexpr qint64 kMiB = 1024 * 1024;

// Built with AddressSanitizer: freed memory waits in its quarantine before it is used again,
// so resident memory grows with every allocation until the quarantine is full.
constexpr bool kSanitized =
#ifdef READING_AIDS_ASAN
    true;
#else
    false;
#endif

// This process's resident memory, from /proc/self/statm.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// Bytes handed out by the allocator and not yet freed: a leak shows here however the
// allocator keeps what was freed.
inline qint64 heapInUse()
{
#ifdef READING_AIDS_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

struct Rollup
{
    qint64 rss = -1; // resident, in bytes
    qint64 pss = -1; // proportional: shared pages divided among the processes sharing them
};

// A process's memory, from /proc/<pid>/smaps_rollup ("self" for this one).
inline Rollup rollup(const QString &pid = QStringLiteral("self"))
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Rollup r;
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QString text = QString::fromLatin1(file.readAll());
    const auto kib = [&text](const char *field) {
        const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
    };
    r.rss = kib("Rss");
    r.pss = kib("Pss");
    return r;
}

// Memory at checkpoints, against the first: neither the heap in use nor the resident size may
// grow by more than a generous bound. A leak check, not a measure of how much is used.
class Watch
{
public:
    void checkpoint(const char *where)
    {
        const qint64 heap = heapInUse();
        const qint64 resident = residentBytes();
        if (m_heap < 0) {
            m_heap = heap;
            m_resident = resident;
            return;
        }
        qInfo("%s: heap %+lld KiB, resident %+lld KiB", where, (heap - m_heap) / 1024,
            (resident - m_resident) / 1024);
        QVERIFY2(heap - m_heap < 4 * kMiB, where);
        // Under AddressSanitizer freed memory stays resident for a while, in its quarantine
        // (256 MiB) and its allocator's caches: there the heap is what tells a leak.
        const qint64 allowance = (kSanitized ? 1024 : 64) * kMiB;
        QVERIFY2(resident - m_resident < allowance, where);
    }

private:
    qint64 m_heap = -1;
    qint64 m_resident = -1;
};

} // namespace memory
