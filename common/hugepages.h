#pragma once

#include <QtGlobal>

#include <cstdint>
#include <sys/mman.h>

// A large buffer that is filled once costs mostly its first touch: the kernel faults it in a
// page at a time. Advising huge pages makes that one fault every 2 MiB where the kernel allows
// it; it may refuse or ignore the advice, and nothing else changes. Call before the first touch.
inline void adviseHugePages(void *data, qsizetype size)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (size < qsizetype(2 * kHuge))
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (at + std::uintptr_t(size)) & ~(kHuge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
