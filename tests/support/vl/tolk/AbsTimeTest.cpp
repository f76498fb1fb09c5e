#include "support/vl/tolk/Calendar.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <ctime>

namespace vl::tolk {

void PrintTo(const AbsTime& time, std::ostream* out)
{
    *out << "{0x" << std::hex << time.fraction() << ", " << std::dec << time.seconds() << "}";
}

namespace {

constexpr AbsTime kMin(0, INT64_MIN);
constexpr AbsTime kMax(UINT64_MAX, INT64_MAX);
constexpr std::uint64_t kHalf = 0x8000000000000000;

// The expected values of the arithmetic and the scaling were worked out with integers of unlimited size.

TEST(AbsTimeTest, ArithmeticIsExact)
{
    const struct {
        AbsTime a, b, sum, difference, product, quotient, remainder;
    } cases[] = {
        {{0xC000000000000000, -2},
         {0xC000000000000000, 0},
         {0x8000000000000000, -1},
         {0, -2},
         {0x1000000000000000, -1},
         {0x5555555555555556, -2},
         {0, 0}},
        {{0x1F9ADD3739635F31, 3900000000},
         {0x4CCCCCCCCCCCCCCC, -86401},
         {0x6C67AA0406302BFD, 3899913599},
         {0xD2CE106A6C969265, 3900086400},
         {0x3F3C16FCE8AA5177, -336962730010667},
         {0x7A1091721C32231B, -45139},
         {0x13668, 0}},
        {{0xE666666666666666, -1},
         {0xB333333333333333, -1},
         {0x9999999999999999, -1},
         {0x3333333333333333, 0},
         {0x7AE147AE147AE15, 0},
         {0x5555555555555556, 0},
         {0, 0}},
        {{0xFFFFFFFFFFFFFFFF, -1},
         {0x8000000000000000, 0},
         {0x7FFFFFFFFFFFFFFF, 0},
         {0x7FFFFFFFFFFFFFFF, -1},
         {0xFFFFFFFFFFFFFFFF, -1},
         {0xFFFFFFFFFFFFFFFE, -1},
         {0, 0}},
        {{0, 0}, {0, 7}, {0, 7}, {0, -7}, {0, 0}, {0, 0}, {0, 0}},
        {kMax, {0, 1}, {0xFFFFFFFFFFFFFFFF, INT64_MIN}, {0xFFFFFFFFFFFFFFFF, 9223372036854775806}, kMax, kMax, {0, 0}},
        {kMax,
         {0, -3},
         {0xFFFFFFFFFFFFFFFF, 9223372036854775804},
         {0xFFFFFFFFFFFFFFFF, -9223372036854775806},
         {0x3, INT64_MIN},
         {0x5555555555555556, -3074457345618258603},
         {0x1, 0}},
        {kMin,
         {0, 7},
         {0, -9223372036854775801},
         {0, 9223372036854775801},
         kMin,
         {0xDB6DB6DB6DB6DB6E, -1317624576693539402},
         {0xFFFFFFFFFFFFFFFE, -1}},
        {kMin, kMax, {0xFFFFFFFFFFFFFFFF, -1}, {0x1, 0}, {0x8000000000000000, 0}, {0, -1}, {0xFFFFFFFFFFFFFFFF, -1}},
        {kMax,
         kMin,
         {0xFFFFFFFFFFFFFFFF, -1},
         {0xFFFFFFFFFFFFFFFF, -1},
         {0x8000000000000000, 0},
         {0x1, -1},
         {0x7FFFFFFFFFFFFFFF, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        AbsTime remainder = 99;
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.difference);
        EXPECT_EQ(c.a * c.b, c.product);
        EXPECT_EQ(c.a.divide(c.b, &remainder), c.quotient);
        EXPECT_EQ(remainder, c.remainder);
    }
}

TEST(AbsTimeTest, OrdersBySignedSecondsThenUnsignedFraction)
{
    const AbsTime ascending[] = {kMin, -1, {kHalf, -1}, 0, {1, 0}, {kHalf, 0}, 0xFFFFFFFFU, kMax};
    for (std::size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(ascending[i - 1], ascending[i]);
}

TEST(AbsTimeTest, ShiftsAcrossTheHalves)
{
    const AbsTime value(0x10, -2);
    EXPECT_EQ(value.shifted(4), AbsTime(0xE000000000000001, 0x0FFFFFFFFFFFFFFF));
    EXPECT_EQ(value.shifted(4, true), AbsTime(0xE000000000000001, -1));
    EXPECT_EQ(value.shifted(-64), AbsTime(0, 0x10));
    EXPECT_EQ(value.shifted(128), 0);
    EXPECT_EQ(value.shifted(1000, true), AbsTime(UINT64_MAX, -1));
    EXPECT_EQ(value.shifted(INT_MIN, true), 0);
}

TEST(AbsTimeTest, ConvertsDoubles)
{
    const std::pair<double, AbsTime> cases[] = {
        {0.0, 0},
        {-1.25, {0xC000000000000000, -2}},
        {0.1, {0x1999999999999A00, 0}},
        {-1e-30, 0},
        {1e18, {0, 1000000000000000000}},
        {INFINITY, kMax},
        {-INFINITY, kMin},
        {NAN, kMax},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(AbsTime(seconds), expected) << seconds;
}

TEST(AbsTimeTest, ScalesByEveryUnit)
{
    const AbsTime value{0xB333333333333333, -8}; // -7.3
    const struct {
        std::uint32_t unit;
        AbsTime inSeconds, inUnits;
    } cases[] = {
        {0x36CAD7B7, {0xFFFFFFFFFFFFFF7A, -1}, {0xFD39750F44EC0000, -7300000000000000001}},
        {0x36CAD7BA, {0xFFFFFFFFFFFDF1FB, -1}, {0xFFFF4A19DF0B8000, -7300000000000001}},
        {0x36CAD7BD, {0xFFFFFFFFF7F93B91, -1}, {0xFFFFFFD16F123000, -7300000000001}},
        {0x36CAD7C0, {0xFFFFFFE0A590AB86, -1}, {0xFFFFFFFFF4143E00, -7300000001}},
        {0x36CAD7C2, {0xFFFFF3C0AC830051, -1}, {0xFFFFFFFFFFE17B80, -73000001}},
        {0x36CAD7C3, {0xFFFF8586BD1E0321, -1}, {0xFFFFFFFFFFFCF2C0, -7300001}},
        {0x36CAD7C6, {0xFE219652BD3C3612, -1}, {0xFFFFFFFFFFFFFF38, -7301}},
        {0x36CAD7C9, {0xB333333333333333, -8}, {0xB333333333333333, -8}},
        {0x36CAD7CB, {0xFFFFFFFFFFFFFFF4, -439}, {0xE0DA740DA740DA75, -1}},
        {0x36CAD7CD, {0xFFFFFFFFFFFFFD30, -26281}, {0xFF7B1B88C2C99D3E, -1}},
        {0x36CAD7CF, {0xFFFFFFFFFFFFBC80, -630721}, {0xFFFA767B081DBBE3, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        std::int32_t status = 0;
        AbsTime seconds = value;
        AbsTime units = value;
        ScaleAbsTime(ScaleDirection{1}, TimeUnit{c.unit}, seconds, status);
        ScaleAbsTime(ScaleDirection{2}, TimeUnit{c.unit}, units, status);
        EXPECT_EQ(seconds, c.inSeconds);
        EXPECT_EQ(units, c.inUnits);
        EXPECT_EQ(status, 0);
    }
}

TEST(AbsTimeTest, ScalingReportsItsFirstFailure)
{
    const struct {
        std::uint32_t unit;
        AbsTime value, result;
        std::int32_t before, after;
    } cases[] = {
        {0x36CAD7B8, 5, 5, 7, -50003},
        {0x36CAD7B8, 5, 5, -1, -1},
        {0x36CAD7B7, 10, {0, -8446744073709551616}, 0, -50175},
        {0x36CAD7B7, 19, {0, 553255926290448384}, 0, -50175}, // wraps without a change of sign
        {0x36CAD7C6, kMin, 0, 0, -50175},
    };
    for (auto c : cases) {
        ScaleAbsTime(ScaleDirection::SecondsToUnits, TimeUnit{c.unit}, c.value, c.before);
        EXPECT_EQ(c.value, c.result);
        EXPECT_EQ(c.before, c.after);
    }
}

TEST(AbsTimeTest, RoundsInFourModes)
{
    const std::pair<AbsTime, std::array<std::int64_t, 4>> cases[] = {
        {{kHalf, -2}, {-2, -1, -1, -2}},
        {{kHalf, -3}, {-2, -2, -2, -3}},
        {{UINT64_MAX, -1}, {0, 0, 0, -1}},
        {{kHalf, 2}, {2, 2, 3, 2}},
        {{kHalf + 1, 2}, {3, 2, 3, 2}},
        {{kHalf, 3}, {4, 3, 4, 3}},
        {5, {5, 5, 5, 5}},
        {kMin, {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}},
    };
    for (const auto& [value, rounded] : cases) {
        for (int mode = 1; mode <= 4; ++mode) {
            std::int32_t status = 0;
            EXPECT_EQ(AbsTimeToCount(value, TimeUnit::Second, RoundingMode{mode}, status), rounded[mode - 1]) << mode;
            EXPECT_EQ(status, 0);
        }
    }
}

TEST(AbsTimeTest, RoundingReportsBadModesAndResultsOutOfRange)
{
    const auto statusOf = [](int mode, AbsTime value, AbsTime minimum, AbsTime maximum) {
        std::int32_t status = 0;
        RoundAbsTime(RoundingMode{mode}, minimum, maximum, value, status);
        return status;
    };
    EXPECT_EQ(statusOf(5, 1, kMin, kMax), -50003);
    EXPECT_EQ(statusOf(3, {1, 9}, 0, 9), -50175);
    EXPECT_EQ(statusOf(4, {1, -1}, 0, 9), -50175);
    EXPECT_EQ(statusOf(1, kMax, kMin, kMax), -50175);
    EXPECT_EQ(statusOf(2, kMax, kMin, kMax), 0);
}

TEST(AbsTimeTest, CountsFileTimeTicksAndRunTimeSeconds)
{
    const struct {
        AbsTime time;
        std::int64_t rounded, cut;
    } fileTimes[] = {
        {0, 95616288000000000, 95616288000000000},       {{UINT64_MAX, 0}, 95616288010000000, 95616288009999999},
        {{3, -2}, 95616287980000000, 95616287980000000}, {{kHalf, -9561628800}, 5000000, 5000000},
        {{0, -9561628801}, -10000000, -10000000},
    };
    for (const auto& c : fileTimes) {
        std::int32_t status = 0;
        EXPECT_EQ(AbsTimeToFileTime(c.time, true, &status), c.rounded) << c.time.seconds();
        EXPECT_EQ(AbsTimeToFileTime(c.time, false, &status), c.cut) << c.time.seconds();
        EXPECT_EQ(status, 0);
    }
    std::int32_t status = 0;
    AbsTimeToFileTime({0, 1LL << 40}, true, &status);
    EXPECT_EQ(status, -50175);

    const struct {
        AbsTime time;
        std::int64_t rounded, cut;
    } runtimeTimes[] = {
        {{kHalf, 2082844800}, 0, 0},       {{kHalf, 2082844801}, 2, 1},   {{kHalf, 2082844798}, -2, -1},
        {{kHalf + 1, 2082844798}, -1, -1}, {0, -2082844800, -2082844800},
    };
    for (const auto& c : runtimeTimes) {
        EXPECT_EQ(AbsTimeToRuntimeTime(c.time, true), c.rounded) << c.time.seconds();
        EXPECT_EQ(AbsTimeToRuntimeTime(c.time, false), c.cut) << c.time.seconds();
    }
    EXPECT_EQ(AbsTimeFromRuntimeTime(-1), AbsTime(0, 2082844799));
}

/// Puts the run-time library three hours east of Greenwich and leaves the system where it is, so that a result tells
/// which of them converted it.
class CalendarTest : public testing::Test {
protected:
    using Fields = std::array<std::int32_t, 6>;

    CalendarTest() { setZone("TZ=XXX-3"); }
    ~CalendarTest() override { setZone("TZ="); }

    static void setZone(const char* setting)
    {
        _putenv(setting);
        _tzset();
    }

    /// The offset that cancels the system's time zone.
    static double systemBias()
    {
        TIME_ZONE_INFORMATION zone{};
        const bool summer = GetTimeZoneInformation(&zone) == TIME_ZONE_ID_DAYLIGHT;
        return 60.0 * (zone.Bias + (summer ? zone.DaylightBias : zone.StandardBias));
    }

    static Fields fieldsOf(const AbsTime& time, double offset = 0)
    {
        CalendarFields fields{};
        AbsTimeToLocalCalendar(time, fields, offset);
        return std::bit_cast<Fields>(fields);
    }

    static AbsTime timeOf(const CalendarFields& fields)
    {
        AbsTime time = 1;
        LocalCalendarToAbsTime(fields, time);
        return time;
    }
};

TEST_F(CalendarTest, TheRunTimeLibraryConvertsItsYears)
{
    EXPECT_EQ(fieldsOf({0, 18809317230}), (Fields{2500, 1, 15, 13, 20, 30}));
    EXPECT_EQ(fieldsOf({kHalf, 2082931200}), (Fields{1970, 1, 2, 3, 0, 0}));
    EXPECT_EQ(fieldsOf({kHalf, 2082931201}), (Fields{1970, 1, 2, 3, 0, 2}));
    EXPECT_EQ(fieldsOf(2082931200, 61.0), (Fields{1970, 1, 2, 3, 1, 1}));
}

TEST_F(CalendarTest, TheSystemConvertsTheOthers)
{
    EXPECT_EQ(fieldsOf({0, 1772360430}, systemBias()), (Fields{1960, 2, 29, 10, 20, 30}));
    EXPECT_EQ(fieldsOf({0, -6432389877}, systemBias()), (Fields{1700, 3, 1, 1, 2, 3}));
    EXPECT_EQ(fieldsOf({0, 255485145599}, systemBias()), (Fields{9999, 12, 31, 23, 59, 59}));
}

TEST_F(CalendarTest, TheSystemsDatesHaveAWeekdayAndADayOfTheYear)
{
    const struct {
        std::int64_t seconds;
        int weekday, dayOfYear;
    } cases[] = {
        {1772360430, 1, 59},    // 1960-02-29
        {1772446830, 2, 60},    // 1960-03-01
        {-6432389877, 1, 59},   // 1700-03-01, which follows no leap day
        {255485145599, 5, 364}, // 9999-12-31
    };
    for (const auto& c : cases) {
        const std::tm local = AbsTimeToLocalTime(AbsTime(0, c.seconds) + AbsTime(systemBias()));
        EXPECT_EQ(local.tm_wday, c.weekday) << c.seconds;
        EXPECT_EQ(local.tm_yday, c.dayOfYear) << c.seconds;
        EXPECT_EQ(local.tm_isdst, -1);
    }
}

TEST_F(CalendarTest, ATimeWithoutADateGivesMinusOnes)
{
    const AbsTime inTheYear10000(0, 255485318399);
    const AbsTime before1601(0, -9600000000);
    const AbsTime wrapsToATickCountIn1904(0, 1844674407371);
    for (const AbsTime& time : {AbsTime(), inTheYear10000, before1601, wrapsToATickCountIn1904, kMin, kMax})
        EXPECT_EQ(fieldsOf(time), (Fields{-1, -1, -1, -1, -1, -1})) << time.seconds();
}

TEST_F(CalendarTest, FieldsBecomeATimeFrom1970On)
{
    EXPECT_EQ(timeOf({2500, 1, 15, 13, 20, 30}), AbsTime(0, 18809317230));
    EXPECT_EQ(timeOf({1970, 1, 1, 3, 0, 1}), 2082844801);
    EXPECT_EQ(timeOf({1970, 1, 1, 3, 0, 0}), 0);
    EXPECT_EQ(timeOf({1904, 1, 1, 12, 0, 0}), 0);
    EXPECT_EQ(timeOf({-1, -1, -1, -1, -1, -1}), 0);
}

} // namespace
} // namespace vl::tolk
