#include "QZDeviceId.h"

#include <gtest/gtest.h>

TEST(QZDeviceId, ReservedNumbers) {
    EXPECT_EQ(QZDeviceId::Cloud, 0u);
    EXPECT_EQ(QZDeviceId::LikelyFirstDevice, 1u);
    EXPECT_EQ(QZDeviceId::SharingManager, 0x7F00u);
    EXPECT_EQ(QZDeviceId::SocialMedia, 0x7F01u);
    EXPECT_EQ(QZDeviceId::QuozelCloud, 0x7F02u);
    EXPECT_EQ(QZDeviceId::DupDeviceIdParent, 0x7FEEu);
    EXPECT_EQ(QZDeviceId::BootStrap, 0x7FFFu);
    EXPECT_EQ(QZDeviceId::Empty, 0xFFFFu);
    EXPECT_EQ(QZDeviceId(), QZDeviceId::Empty);
    EXPECT_LT(QZDeviceId(2), QZDeviceId(10));
}

TEST(QZDeviceId, FromString) {
    struct Case {
        const char* text;
        uint32_t number;
    } cases[] = {
        {"", 0xFFFF},       {"258", 258},      {"12abc", 12},
        {"abc", 0},         {"  42", 42},      {"+7", 7},
        {"-1", 0xFFFFFFFF}, {"65535", 0xFFFF}, {"4294967295", 0xFFFFFFFF},
        {"1 2", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDeviceId::fromString(c.text), QZDeviceId(c.number)) << '"' << c.text << '"';
}

TEST(QZDeviceId, TextForms) {
    EXPECT_EQ(QZDeviceId::Empty.toString(), "");
    EXPECT_EQ(QZDeviceId::Empty.toSQLString(), "65535");
    EXPECT_EQ(QZDeviceId(258).toString(), "258");
    EXPECT_EQ(QZDeviceId(258).toSQLString(), "258");
    EXPECT_EQ(QZDeviceId::Cloud.toString(), "0");
    EXPECT_EQ(QZDeviceId(0xFFFFFFFF).toString(), "4294967295");
}
