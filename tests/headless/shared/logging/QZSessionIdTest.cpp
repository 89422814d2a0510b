#include "QZSessionId.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"

#include <gtest/gtest.h>

TEST(QZSessionId, TextFormsRoundTrip) {
    const QZHash longId = QZHash::fromHashString("00112233445566778899aabbccddeeff00112233");
    struct Case {
        const char* name;
        QZSessionId session;
        std::string text;
    };
    const Case cases[] = {
        {"registered", QZSessionId(QZDeviceType_Mac, 7904, 12, 345, 7, QZHash()), "Mac_7904.12_345.0000000007"},
        {"device only", QZSessionId(QZDeviceType_PC, 1, 0, 9, 4294967295u, QZHash()), "PC_1.0_9.4294967295"},
        {"not registered", QZSessionId(QZDeviceType_Mac, 7904, 0, 0, 7, longId),
         "Mac_7904.0_tmp_00112233445566778899aabbccddeeff00112233.0000000007"},
        {"unnamed type", QZSessionId(QZDeviceType(0x99), 2, 1, 1, 1, QZHash()), "153_2.1_1.0000000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.session.toString(), c.text) << c.name;
        EXPECT_EQ(QZSessionId(c.text), c.session) << c.name;
    }
}

TEST(QZSessionId, TextOfNeitherFormLeavesTheFieldsAlone) {
    const QZSessionId original(QZDeviceType_Mac, 7904, 1, 2, 3, QZHash());
    for (const char* bad :
         {"", "Mac_7904.1_2", "Mac_7904.1_2.3.4", "Mac_.1_2.3", "Mac_7904._2.3", "Mac_7904.1_2.", "Mac_70000.1_2.3",
          "Mac_7904.4294967296_2.3", "Mac_7904.1_2.99999999999", "Mac_7904.0_tmp_ab.", "Mac 7904.1_2.3"}) {
        QZSessionId session = original;
        EXPECT_FALSE(session.fromString(bad)) << bad;
        EXPECT_EQ(session, original) << bad;
    }
    QZSessionId unknown = original;
    EXPECT_TRUE(unknown.fromString("Toaster_5.1_2.3"));
    EXPECT_EQ(unknown.getDeviceType(), QZDeviceType_Unknown) << "an unknown name reads as 0";
    EXPECT_EQ(unknown.getBuild(), 5);
}

TEST(QZSessionId, ANewSessionCountsTheRunAndUsesTheLongIdOfAnUnregisteredDevice) {
    QZPreferences::Container& prefs = *Platform::get()->prefs();
    prefs.accountId.set(0);
    prefs.deviceId.set(0);
    prefs.sessionId.set(6);
    prefs.deviceLongId.set("");
    const QZSessionId session = QZSessionId::newSession();
    const std::string text = session.toString();
    EXPECT_EQ(prefs.sessionId.get(), 7);
    EXPECT_EQ(session.getSessionId(), 7u);
    EXPECT_EQ(text.rfind("Mac_7904.0_tmp_", 0), 0u) << text;
    ASSERT_EQ(text.size(), std::string("Mac_7904.0_tmp_").size() + 40 + 1 + 10) << text;
    EXPECT_EQ(text.substr(text.size() - 11), ".0000000007");
    EXPECT_EQ(QZSessionId(text), session);
    EXPECT_EQ(prefs.deviceLongId.get(), session.getLongId().toString(false));
    EXPECT_EQ(QZSessionId::getDeviceLongId(false), session.getLongId()) << "made once, then read back";

    prefs.accountId.set(12);
    prefs.deviceId.set(3);
    const QZSessionId registered = QZSessionId::newSession();
    EXPECT_EQ(registered.toString(), "Mac_7904.12_3.0000000008");
    EXPECT_TRUE(registered.getLongId().empty());
    prefs.accountId.reset();
    prefs.deviceId.reset();
}

TEST(QZSessionId, TheRunningSessionIsMadeOnce) {
    const QZSessionId first;
    const QZSessionId second;
    EXPECT_EQ(first, second);
}
