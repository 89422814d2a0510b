#include "QZEtmMask.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

TEST(QZEtmMask, OnlyTheSecretKeysAreMasked) {
    struct Case {
        const char* key;
        bool secret;
    };
    const Case cases[] = {
        {"cookie", true},  {"TLS_PrivateKey", true}, {"TLS_Certificate", true}, {"quozel_auth", true}, {"rtoken", true},
        {"Cookie", false}, {"cookies", false},       {"TLS_", false},           {"", false},           {"Theme", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZEtmMask::isSecretKey(c.key), c.secret) << c.key;
        EXPECT_EQ(QZEtmMask::configValue(c.key, "value").view(), c.secret ? QZEtmMask::kMask : "value") << c.key;
    }
    EXPECT_EQ(QZEtmMask::configValue("cookie", "").view(), "") << "an empty secret stays empty";
}

TEST(QZEtmMask, SensitiveStatementsNestPerThread) {
    EXPECT_EQ(QZEtmMask::sensitive("x = 1").view(), "x = 1");
    {
        QZEtmMask::SensitiveStatement outer;
        { QZEtmMask::SensitiveStatement inner; }
        EXPECT_TRUE(QZEtmMask::inSensitiveStatement());
        EXPECT_EQ(QZEtmMask::sensitive("x = 1").view(), QZEtmMask::kMask);
        bool elsewhere = true;
        std::thread([&] { elsewhere = QZEtmMask::inSensitiveStatement(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(QZEtmMask::inSensitiveStatement());
    EXPECT_EQ(QZEtmMask::always("token").view(), QZEtmMask::kMask);
    EXPECT_EQ(QZEtmMask::always("").view(), "");
}
