/*
 * Checks what a CovTimer sends over shared memory while the registry switch is 1, and what it
 * keeps to itself. The fixture sets the switch before the test body, the timer writes, and a
 * TimingMonitor made on the same thread collects the texts. The monitor has to exist before the
 * timer's first record, or nothing arrives, as the last test shows.
 */
#include "framework/view/Timer.h"

#include "tests/framework/view/TimingMonitor.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace {

class TimerIsolatedAlone : public StandInTest {
protected:
    TimerIsolatedAlone() { setTimingSwitch(registry, 1); }
};

TEST_F(TimerIsolatedAlone, OnlyTheValueOneSwitchesTimingOnAndItIsReadOnce)
{
    TimingMonitor monitor;
    // The first IsTimingEnabled call must see 2. The later change to 1 then has no effect, so the
    // timer below stays silent.
    setTimingSwitch(registry, 2);
    EXPECT_FALSE(IsTimingEnabled());
    setTimingSwitch(registry, 1);

    CovTimer timer({.xml = true, .sharedMemory = true});
    timer.Start();
    timer.Stop(true);
    timer.Output("text");
    EXPECT_THAT(monitor.finish(), IsEmpty());
}

TEST_F(TimerIsolatedAlone, TheSummaryAddsTheIntervalsUp)
{
    TimingMonitor monitor;
    CovTimer timer({.description = "load", .sharedMemory = true});
    timer.Stop(true);
    const auto begun = std::chrono::steady_clock::now();
    const auto microsecondsSince = [](auto start) { return (std::chrono::steady_clock::now() - start).count() / 1000; };
    for (const bool report : {false, true}) {
        timer.Start();
        // Calling Start again must not restart the interval. Two rounds of 3000 us give about 6000
        // in total, whereas a restart would leave almost nothing.
        for (const auto start = std::chrono::steady_clock::now(); microsecondsSince(start) < 3000;)
            timer.Start();
        timer.Stop(report);
    }
    const auto whole = microsecondsSince(begun);

    const auto texts = monitor.finish();
    ASSERT_THAT(texts, ElementsAre(MatchesRegex("load: 2 X \\d+ = \\d+ us\n")));
    int average = 0;
    int total = 0;
    std::sscanf(texts[0].c_str(), "load: 2 X %d = %d", &average, &total);
    EXPECT_GE(total, 5900);
    EXPECT_LE(total, whole + 100);
    EXPECT_EQ(average, total / 2);
}

TEST_F(TimerIsolatedAlone, CutsTextsToFitTheirRecordAndTheMapping)
{
    TimingMonitor monitor;
    const std::string longText(9000, 'x');
    CovTimer({.function = longText, .xml = true, .sharedMemory = true}).Start();
    CovTimer summary({.description = longText, .sharedMemory = true});
    summary.Start();
    summary.Stop(true);
    summary.Output(nullptr);
    summary.Output(longText.c_str());

    // The mapping's 4096 bytes leave 4095 characters and a terminator for prefix and text
    // together. Output(nullptr) adds no record.
    EXPECT_THAT(monitor.finish(),
                ElementsAre(("<Timing function=\"" + longText).substr(0, 1023), longText.substr(0, 519),
                            longText.substr(0, 4095 - monitor.prefix.size())));
}

TEST_F(TimerIsolatedAlone, DropsItsRecordsWhenNoMonitorWasThereForTheFirst)
{
    const CovTimer timer({.sharedMemory = true});
    timer.Output("first");
    TimingMonitor monitor;
    timer.Output("second");
    EXPECT_THAT(monitor.finish(), IsEmpty());
}

} // namespace
