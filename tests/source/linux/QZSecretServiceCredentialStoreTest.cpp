#include "QZSecretServiceCredentialStore.h"

#include "QZTestSupport.h"

#include <gtest/gtest.h>

TEST(QZSecretServiceCredentialStore, WithoutASecretServiceSecretsStayInMemoryForTheSession) {
    // No session bus to reach: the store must keep working without writing the secret anywhere.
    QZTest::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quozel-test-bus");
    QZTest::ScopedEnv display("DISPLAY", nullptr);
    QZTest::LogCapture capture;
    QZSecretServiceCredentialStore store;
    const std::string secret = "s3cr3t-token";

    EXPECT_FALSE(store.load("refreshToken"));
    EXPECT_TRUE(store.isSessionOnly());
    EXPECT_TRUE(store.store("refreshToken", secret));
    EXPECT_TRUE(store.store("guestModePin", "1234"));
    EXPECT_EQ(store.load("refreshToken"), secret);
    EXPECT_TRUE(store.remove("refreshToken"));
    EXPECT_FALSE(store.load("refreshToken"));
    EXPECT_TRUE(store.removeAll());
    EXPECT_FALSE(store.load("guestModePin"));

    auto errors = capture.lines(QZInstrumentation::TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "told once";
    EXPECT_EQ(errors[0].find(secret), std::string::npos);
}
