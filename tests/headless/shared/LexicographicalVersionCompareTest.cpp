#include "LexicographicalVersionCompare.h"

#include <gtest/gtest.h>

TEST(LexicographicalVersionCompare, ComponentsCompareNumerically) {
    struct Case {
        const char* first;
        const char* second;
        bool lessOrEqual;
    };
    const Case cases[] = {
        {"24.8", "24.10", true}, {"24.10", "24.8", false}, {"24.8", "24.8", true},      {"24.8", "24.8.0", false},
        {"24.8", "", false},     {"", "24.8", true},       {"1.2.3.9", "1.2.4", true},  {"1.2.3", "1.2.3.9", false},
        {"2-1", "2.1.1", true},  {"x", "0.0.1", true},     {"24.x.9", "24.0.0", false},
    };
    for (const Case& c : cases) {
        LexicographicalVersionCompare comparison(c.first, c.second, 3);
        EXPECT_EQ(comparison.firstLessThanorEqualSecond(), c.lessOrEqual) << c.first << " <= " << c.second;
    }
}
