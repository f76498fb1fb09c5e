#pragma once

#include "support/vl/tolk/Exception.h"

namespace vl::tolk::osdep {

/// The machine's high-resolution clock. Throws NotImplemented where there is none.
class PerformanceCounter {
public:
    PerformanceCounter()
    {
        constexpr SourceLocation kAtFrequency{R"(vl\tolk\osdep\CallQPC)", 150};
        LARGE_INTEGER frequency;
        if (!QueryPerformanceFrequency(&frequency))
            throw exception::NotImplemented(kAtFrequency);
        m_frequency = frequency.QuadPart;
    }

    /// The time in units of so many nanoseconds, rounded down; 0 when the clock cannot be read.
    std::uint64_t Now(std::uint32_t unit) const noexcept
    {
        LARGE_INTEGER count;
        return QueryPerformanceCounter(&count) ? ToUnits(count.QuadPart, m_frequency, unit) : 0;
    }

    static std::uint64_t ToUnits(std::uint64_t count, std::uint64_t frequency, std::uint32_t unit) noexcept
    {
        constexpr std::uint32_t kNanosecondsPerSecond = 1'000'000'000;
        const std::uint32_t unitsPerSecond = kNanosecondsPerSecond / unit;
        // Whole seconds apart from the rest: count * unitsPerSecond would leave 64 bits within the hour.
        return count / frequency * unitsPerSecond + count % frequency * unitsPerSecond / frequency;
    }

private:
    std::uint64_t m_frequency;
};

} // namespace vl::tolk::osdep
