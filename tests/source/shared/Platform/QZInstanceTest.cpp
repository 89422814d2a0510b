#include "QZInstance.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSCM.h"
#include "QZTestPreferences.h"

#include <gtest/gtest.h>

TEST(QZInstance, ProfileIdKeepsTheAsciiLettersAndDigits) {
    struct Case {
        std::string displayName;
        std::string profileId;
    } cases[] = {{"Work Laptop 2", "WorkLaptop2"},
                 {"", ""},
                 {"!!! -- ?", ""},
                 {"\xc3\x9c"
                  "ber Caf\xc3\xa9",
                  "berCaf"},
                 {"abc", "abc"}};
    QZInstance instance;
    for (const Case& c : cases) {
        instance.setProfileDisplayName(c.displayName);
        EXPECT_EQ(instance.getDisplayName(), c.displayName);
        EXPECT_EQ(instance.getProfileId(), c.profileId) << c.displayName;
    }
}

TEST(QZInstance, PrefixWithItsExemptions) {
    QZInstance instance;
    instance.setProfileDisplayName("Work Laptop 2");
    struct Case {
        std::string key;
        std::string stored;
    } cases[] = {
        {"lanListenPort", "pid_WorkLaptop2_lanListenPort"},
        {"defaultProfileDisplayName", "defaultProfileDisplayName"},
        {"profiles", "profiles"},
        {"startInSupportOptionsMode", "startInSupportOptionsMode"},
        {"LastRunVersion", "LastRunVersion"},
        {"lastCrash", "lastCrash"},
        {"iOSCrashRecovery", "iOSCrashRecovery"},
        {"Profiles", "pid_WorkLaptop2_Profiles"},
        {"lastcrash", "pid_WorkLaptop2_lastcrash"},
        {"LASTRUNVERSION", "pid_WorkLaptop2_LASTRUNVERSION"},
        {"", "pid_WorkLaptop2_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(instance.decoratePrefix(c.key), c.stored) << c.key;
}

TEST(QZInstance, DefaultProfileTakesNoPrefix) {
    QZInstance instance;
    EXPECT_EQ(instance.decoratePrefix("lanListenPort"), "lanListenPort");
    instance.setProfileDisplayName("...");
    EXPECT_FALSE(instance.getDisplayName().empty());
    EXPECT_EQ(instance.decoratePrefix("lanListenPort"), "lanListenPort") << "a name without letters or digits";
}

TEST(QZInstance, RegistersAsAnAutomaticServiceAfterThePlatform) {
    QZInstance::RegisterWithSCM();
    const QZServiceRegistration* registration = QZSCM::GetSCM()->getRegistration(8);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->serviceClass, 8u);
    EXPECT_TRUE(registration->singleton);
    EXPECT_EQ(registration->name, "QZInstance");
    EXPECT_TRUE(registration->autoStart);
    EXPECT_FALSE(registration->required);
    EXPECT_EQ(registration->dependsOn, std::set<QZServiceClass>{1});
    ASSERT_TRUE(registration->factory);
    auto made = registration->factory();
    auto* instance = dynamic_cast<QZInstance*>(made.get());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getProfileId(), "");
    EXPECT_EQ(QZInstance::get(), nullptr) << "registering makes nothing";
}

TEST(QZInstance, StartTakesTheProfileFromThePreferenceThenTheCommandLineReplacesIt) {
    auto& name = Platform::get()->prefs()->defaultProfileDisplayName;
    name.set("From Prefs");
    QZInstance::RegisterWithSCM();
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    ASSERT_NE(QZInstance::get(), nullptr);
    EXPECT_EQ(QZInstance::get()->getProfileId(), "FromPrefs");
    QZInstance::get()->setProfileDisplayName("Command Line");
    EXPECT_EQ(QZInstance::get()->decoratePrefix("k"), "pid_CommandLine_k");
    EXPECT_EQ(name.getAccessorKey(), "defaultProfileDisplayName");
    EXPECT_EQ(QZSCM::GetSCM()->stopAutoStartSingletons(), 0);
    EXPECT_EQ(QZInstance::get(), nullptr);
    name.set("");
}

TEST(QZInstance, OverrideWinsOverThePreference) {
    auto& name = Platform::get()->prefs()->defaultProfileDisplayName;
    name.set("From Prefs");
    {
        QZTest::ProfileScope profile("Fixed 1");
        EXPECT_EQ(profile.instance().getProfileId(), "Fixed1");
        EXPECT_EQ(Platform::get()->prefs()->lanListenPort.getAccessorKey(), "pid_Fixed1_lanListenPort");
    }
    name.set("");
}
