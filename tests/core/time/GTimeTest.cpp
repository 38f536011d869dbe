/*
 * Checks GTime's frame rate, its two time scale factors, and its date conversion and formatting.
 * The setters also change state in Pellor::Time that outlives a test, so the fixture puts both
 * factors and the engine clock back afterwards. The date tests work on ticks and stamps passed in
 * and need none of that state.
 */
#include "core/time/GTime.h"

#include <gtest/gtest.h>

#include "engine/object/Time.h"

namespace Varnix {
namespace {

class GTimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        GTime::setTimeScale(1);
        GTime::setTimeScaleBase(1);
        // Comes last because the two setters above write the engine's time scale as well.
        Pellor::Time::ResetForTests();
    }
};

TEST_F(GTimeTest, FrameRateIsAtLeastOne) {
    for (int rate : {0, -5}) {
        GTime::setFrameRate(rate);
        EXPECT_EQ(GTime::FrameRate(), 1) << rate;
        EXPECT_EQ(Pellor::Time::targetFrameRate(), 1) << rate;
    }
    GTime::setFrameRate(60);
    EXPECT_EQ(GTime::FrameRate(), 60);
    Pellor::Time::SetTargetFrameRate(-1);  // the engine's "no target" reads as 1 too
    EXPECT_EQ(GTime::FrameRate(), 1);
}

TEST_F(GTimeTest, EngineTimeScaleIsTheProductOfBothFactors) {
    GTime::setTimeScale(0.5f);
    GTime::setTimeScaleBase(2);
    EXPECT_FLOAT_EQ(Pellor::Time::timeScale(), 1);
    // 0.5 * 4 = 2: the first factor is kept while the second changes.
    GTime::setTimeScaleBase(4);
    EXPECT_FLOAT_EQ(Pellor::Time::timeScale(), 2);
    GTime::setTimeScale(0);
    EXPECT_FLOAT_EQ(Pellor::Time::timeScale(), 0);
    EXPECT_FLOAT_EQ(GTime::TimeScaleBase(), 4);
}

TEST_F(GTimeTest, StampsConvertWithoutAnyZoneOffset) {
    int y, M, d, h, m, s, ms;
    GTime::VX_TimestampToDateTime(86400, true).Parts(y, M, d, h, m, s, ms);
    EXPECT_EQ((std::vector<int>{y, M, d, h, m, s}), (std::vector<int>{1, 1, 2, 0, 0, 0}));

    DateTime epoch = GTime::VX_TimestampToDateTime(0, false);
    epoch.Parts(y, M, d, h, m, s, ms);
    EXPECT_EQ((std::vector<int>{y, M, d, h, m, s}), (std::vector<int>{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(GTime::VX_DateTimeToTimestamp(epoch), 0);
    // -86399 is one second after midnight on 1969-12-31, so stamps before the epoch must survive
    // the round trip too.
    for (int64_t stamp : {int64_t{1700000000}, int64_t{-86399}, int64_t{4102444800}})
        EXPECT_EQ(GTime::VX_DateTimeToTimestamp(GTime::VX_TimestampToDateTime(stamp, false)), stamp) << stamp;
}

TEST_F(GTimeTest, TwelveHourPatterns) {
    struct Case {
        int hour;
        const char* expected;
    };
    // hh runs from 01 to 12: hour 13 shows as 01, while 0 and 12 both show as 12.
    for (Case c : {Case{13, "01:05:09"}, Case{0, "12:05:09"}, Case{12, "12:05:09"}, Case{9, "09:05:09"}}) {
        DateTime t = DateTime::FromParts(2024, 3, 5, c.hour, 5, 9);
        EXPECT_EQ(GTime::Format(t, "hh:mm:ss"), c.expected) << c.hour;
        EXPECT_EQ(GTime::VX_FormatDateTime(t.ticks, "hh:mm:ss"), c.expected) << c.hour;
    }
}

}  // namespace
}  // namespace Varnix
