#include "QZJsonUtil.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(QZJsonUtil, CastsToJson) {
    const Json::Value number = QZJsonUtil::cast(18446744073709551615ul);
    EXPECT_TRUE(number.isUInt64());
    EXPECT_EQ(number.asUInt64(), 18446744073709551615ull);

    struct Case {
        nanoseconds duration;
        const char* text;
    };
    const Case durations[] = {
        {seconds(10), "10s"},         {milliseconds(9500), "9500ms"},
        {milliseconds(-3), "-3ms"},   {nanoseconds(9'999'999'999), "9999ms"},
        {milliseconds(12700), "12s"}, {hours(1000), "3600000s"},
    };
    for (const Case& c : durations) {
        const Json::Value value = QZJsonUtil::cast(c.duration);
        EXPECT_TRUE(value.isString());
        EXPECT_EQ(value.asString(), c.text);
    }

    const steady_clock::time_point now = steady_clock::now();
    EXPECT_EQ(QZJsonUtil::cast(now - milliseconds(1500), now).asString(), "t- 1500ms");
}
