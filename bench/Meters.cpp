/*
 * Times work with a steady clock, compares two measurements by the medians of alternating runs,
 * and adds up the busy blocks of the process's heaps. The functions share no state, and a heap
 * that cannot be listed or walked ends in an exception.
 */
#include "bench/Meters.h"

#include "support/Holders.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <stdexcept>

namespace bench {
namespace {

constexpr std::size_t kRuns = 7;
constexpr std::size_t kMostHeaps = 64;

using Results = std::array<double, kRuns>;

double medianOf(Results results)
{
    std::ranges::sort(results);
    // Of seven sorted results this is the fourth, so one very slow run does not move it far.
    return results[kRuns / 2];
}

} // namespace

double secondsFor(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ratioOfMedians(const std::function<double()>& numerator, const std::function<double()>& denominator)
{
    Results above{};
    Results below{};
    for (std::size_t run = 0; run < kRuns; ++run) {
        above[run] = numerator();
        below[run] = denominator();
    }
    return medianOf(above) / medianOf(below);
}

double heapBytes()
{
    std::array<HANDLE, kMostHeaps> heaps{};
    const DWORD count = GetProcessHeaps(heaps.size(), heaps.data());
    // When there are more heaps than slots, the count returned exceeds the array and
    // `first(count)` would run past it.
    if (count == 0 || count > heaps.size())
        throw std::runtime_error("the heaps cannot be listed");

    double bytes = 0;
    for (HANDLE heap : std::span(heaps).first(count)) {
        HeapLock(heap);
        const ScopeExit unlock([heap] { HeapUnlock(heap); });
        for (PROCESS_HEAP_ENTRY block{}; HeapWalk(heap, &block);) {
            if (block.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += block.cbData;
        }
        // HeapWalk also returns FALSE at the regular end; only the error code tells the two apart.
        if (GetLastError() != ERROR_NO_MORE_ITEMS)
            throw std::runtime_error("a heap cannot be walked");
    }
    return bytes;
}

} // namespace bench
