#include "QZDeviceType.h"

#include <gtest/gtest.h>

TEST(QZDeviceType, NamesRoundTripAndUnnamedTypesUseTheirNumber) {
    struct Case {
        QZDeviceType type;
        const char* text;
    };
    for (const Case& c : {Case{QZDeviceType_Mac, "Mac"}, Case{QZDeviceType_iPhonePod, "iPhonePod"},
                          Case{QZDeviceType_NAS, "NAS"}, Case{QZDeviceType(0x99), "153"}}) {
        EXPECT_EQ(to_string(c.type), c.text);
        QZDeviceType parsed = QZDeviceType_Unknown;
        EXPECT_TRUE(from_string(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed, c.type);
    }
    QZDeviceType unchanged = QZDeviceType_PC;
    for (const char* bad : {"", "Toaster", "12x", "-1", "99999999999"})
        EXPECT_FALSE(from_string(bad, unchanged)) << bad;
    EXPECT_EQ(unchanged, QZDeviceType_PC);
}
