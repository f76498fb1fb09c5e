#pragma once

#include "support/vl/tolk/osdep/PerformanceCounter.h"

#include <cstdint>
#include <optional>
#include <string>

/// Whether the machine's registry switches timing on. It is read once.
bool IsTimingEnabled() noexcept;

/// Times an operation for performance diagnosis. It does nothing while timing is off, and never fails its caller.
class CovTimer {
public:
    struct Settings {
        std::string function{};
        std::string component{};
        std::string description{};
        bool stopOnExit = false;   ///< the destructor stops and reports
        bool xml = false;          ///< records in place of a summary line
        bool sharedMemory = false; ///< to a monitor in place of the debugger
    };

    explicit CovTimer(Settings settings) noexcept : m_settings(std::move(settings)) {}
    CovTimer(const CovTimer&) = delete;
    CovTimer& operator=(const CovTimer&) = delete;
    ~CovTimer();

    void Start() noexcept;
    /// The report covers all intervals so far.
    void Stop(bool report) noexcept;
    /// Waits for as long as a monitor takes to get ready.
    void Output(const char* text) const noexcept;

private:
    class Stopwatch {
    public:
        std::uint32_t elapsedMicroseconds() const { return now() - m_start; }

    private:
        std::uint32_t now() const;

        vl::tolk::osdep::PerformanceCounter m_clock;
        std::uint32_t m_start = now();
    };

    void outputCut(const std::string& text, std::size_t limit) const;
    void outputTotal() const;

    const Settings m_settings;
    std::optional<Stopwatch> m_stopwatch; ///< while it runs
    double m_totalMicroseconds = 0;
    int m_intervals = 0;
};
