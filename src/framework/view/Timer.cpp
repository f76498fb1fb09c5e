/*
 * Measures intervals between Start and Stop, adds them up and writes the total as XML or as a line
 * of text. Text goes through Output, either to the debugger or to a shared memory channel that a
 * monitor reads. A registry value switches all of it on; while it is off, Start sets no stopwatch,
 * and Stop without one does nothing.
 */
#include "framework/view/Timer.h"

#include "sdk/explorer/Installation.h"
#include "support/Boundary.h"
#include "support/Holders.h"
#include "support/Text.h"
#include "support/vl/tolk/osdep/RegKey.h"

namespace {

constexpr std::uint32_t kNanosecondsPerMicrosecond = 1000;
constexpr std::size_t kLongestOpeningRecord = 1023;
constexpr std::size_t kLongestSummary = 519;

/// The writing end of the channel that a monitor has created. Without a monitor it drops what it is given.
class MonitorChannel {
public:
    MonitorChannel() noexcept : m_mapping(OpenFileMappingA(FILE_MAP_WRITE, FALSE, kDebugChannelMapping))
    {
        if (m_mapping)
            m_view.reset(static_cast<char*>(MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0)));

        MEMORY_BASIC_INFORMATION region;
        // Without a view both events stay empty, which is how write knows that there is no
        // monitor.
        if (!m_view || !VirtualQuery(m_view.get(), &region, sizeof region))
            return;
        m_size = region.RegionSize;
        m_dataAvailable.reset(CreateEventA(nullptr, FALSE, FALSE, kDebugChannelDataEvent));
        m_monitorReady.reset(CreateEventA(nullptr, FALSE, FALSE, kDebugChannelReadyEvent));
    }

    void write(std::string_view message) const noexcept
    {
        if (!m_monitorReady || WaitForSingleObject(m_monitorReady.get(), INFINITE) != WAIT_OBJECT_0)
            return;
        // One byte is kept back for the terminator: a region of 4096 bytes takes at most 4095 of
        // text.
        const std::size_t length = cutToFit(message, m_size - 1).copy(m_view.get(), m_size - 1);
        m_view.get()[length] = '\0';
        // Signalled last, so that the text and its terminator are in place before the monitor is
        // told of them.
        SetEvent(m_dataAvailable.get());
    }

private:
    UniqueHandle m_mapping;
    Unique<char*, UnmapViewOfFile> m_view;
    std::size_t m_size = 0;
    UniqueHandle m_dataAvailable;
    UniqueHandle m_monitorReady;
};

} // namespace

bool IsTimingEnabled() noexcept
{
    // Read once and kept, so a change in the registry takes effect only when the module is loaded
    // anew. A missing value counts as 0, which is off.
    static const bool enabled = guarded(false, [] {
        using vl::tolk::osdep::RegKey;
        const RegKey key(RegKey::Root::LocalMachine, kExplorerRegistryKey, /*readOnly=*/true, /*create=*/false, L"");
        return key.ReadDword(L"EnableTiming", 0) == 1;
    });
    return enabled;
}

std::uint32_t CovTimer::Stopwatch::now() const
{
    // In microseconds, 32 bits cover about 71.6 minutes.
    return static_cast<std::uint32_t>(m_clock.Now(kNanosecondsPerMicrosecond));
}

CovTimer::~CovTimer()
{
    // Does nothing after an explicit Stop, which has already cleared the stopwatch.
    if (m_settings.stopOnExit)
        Stop(true);
}

void CovTimer::Start() noexcept
{
    if (m_stopwatch || !IsTimingEnabled())
        return;
    guarded([this] {
        if (m_settings.xml) {
            outputCut(formatText("<Timing function=\"%s\" component=\"%s\" description=\"%s\">\n",
                                 m_settings.function.c_str(), m_settings.component.c_str(),
                                 m_settings.description.c_str()),
                      kLongestOpeningRecord);
        }
        // Set after the opening record is written, so that the time spent on output, which may
        // include a wait for the monitor, is not measured.
        m_stopwatch = Stopwatch();
    });
}

void CovTimer::Stop(bool report) noexcept
{
    if (!m_stopwatch)
        return;
    guarded([&] {
        m_totalMicroseconds += m_stopwatch->elapsedMicroseconds();
        ++m_intervals;
        m_stopwatch.reset();
        if (report)
            outputTotal();
    });
}

void CovTimer::Output(const char* text) const noexcept
{
    if (!text || !IsTimingEnabled())
        return;
    if (!m_settings.sharedMemory) {
        OutputDebugStringA(text);
        return;
    }
    guarded([text] {
        // Opened at the first output and kept for later ones, so a monitor that creates its
        // mapping after that is not found.
        static const MonitorChannel channel;
        channel.write(formatText("timer %lu %lu %s", GetCurrentProcessId(), GetCurrentThreadId(), text));
    });
}

void CovTimer::outputCut(const std::string& text, std::size_t limit) const
{
    // The cut text need not end in a terminator, which Output relies on, hence the copy.
    Output(std::string(cutToFit(text, limit)).c_str());
}

void CovTimer::outputTotal() const
{
    if (m_settings.xml) {
        Output(formatText("<Time>%.01f</Time>\n", m_totalMicroseconds).c_str());
        Output("</Timing>\n");
        return;
    }
    // Stop counts the interval before it reports, so the divisor is at least 1. The average drops
    // its fraction: 3 intervals totalling 1000 give "3 X 333 = 1000 us".
    const auto average = static_cast<long long>(m_totalMicroseconds / m_intervals);
    outputCut(formatText("%s: %d X %lld = %.0f us\n", m_settings.description.c_str(), m_intervals, average,
                         m_totalMicroseconds),
              kLongestSummary);
}
