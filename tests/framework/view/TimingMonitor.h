#pragma once

#include "tests/fixture/StandInTest.h"

#include <thread>

inline void setTimingSwitch(standin::PrivateRegistry& registry, DWORD value)
{
    registry.setNumber(L"Software\\Vorlane\\Orvikan", L"EnableTiming", value);
}

/// The reading end of the timing channel. It expects the records of the thread that created it. All processes share
/// the channel's names, so a suite that switches timing on has to run alone: give it Alone in its name.
class TimingMonitor {
public:
    ~TimingMonitor() { SetEvent(m_finished.get()); }

    /// The texts received, without their prefix.
    std::vector<std::string> finish()
    {
        SetEvent(m_finished.get());
        m_reader.join();
        for (std::string& text : m_texts) {
            EXPECT_THAT(text, testing::StartsWith(prefix));
            text.erase(0, prefix.size());
        }
        return m_texts;
    }

    const std::string prefix = formatText("timer %lu %lu ", GetCurrentProcessId(), GetCurrentThreadId());

private:
    void read()
    {
        const HANDLE events[] = {m_dataAvailable.get(), m_finished.get()};
        while (SetEvent(m_ready.get()) && WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
            m_texts.emplace_back(m_view.get());
    }

    const UniqueHandle m_mapping{
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "VL:OVS:DEBUGGING:SharedMemBlock")};
    const Unique<char*, UnmapViewOfFile> m_view{
        static_cast<char*>(MapViewOfFile(m_mapping.get(), FILE_MAP_READ, 0, 0, 0))};
    const UniqueHandle m_dataAvailable{CreateEventA(nullptr, FALSE, FALSE, "VL:OVS:DEBUGGING:NewDataAvailableEvent")};
    const UniqueHandle m_ready{CreateEventA(nullptr, FALSE, FALSE, "VL:OVS:DEBUGGING:ClientsCanWriteToMemEvent")};
    const UniqueHandle m_finished{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::vector<std::string> m_texts;
    std::jthread m_reader{[this] { read(); }};
};
