#pragma once

#include <QtGlobal>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// A large buffer that is about to be filled whole costs mostly its first touch: the kernel
// faults it in a page at a time, one trap each. Asking for all its pages in one call is cheaper.
// Only for buffers that will be filled to the end: every page asked for becomes resident. A
// kernel that does not know the request refuses it, and nothing else changes.
inline void prefault(void *data, qsizetype size)
{
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (size < qsizetype(64 * page))
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + std::uintptr_t(size)) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
