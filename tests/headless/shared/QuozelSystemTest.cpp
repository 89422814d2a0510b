#include "QuozelSystem.h"

#include "QZInstrumentation_base.h"
#include "QZPlatform_OSX.h"
#include "QZPreferences.h"
#include "QZString.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

Platform::QZPlatform_OSX& platform() {
    return *static_cast<Platform::QZPlatform_OSX*>(Platform::get());
}

// Restores the preferences, the trace level and the log folder a test changes.
class QuozelSystemTest : public testing::Test {
protected:
    void TearDown() override {
        prefs->threadTracker2.set(true);
        prefs->flushLogsOnEveryWrite.set(false);
        QZInstrumentation_base::_etmLevel.store(level);
        platform().setLogDirectory(logDirectory);
    }
    QZFSPath logDirectory = platform().getQuozLogDirectory();
    QZPreferences::Container* prefs = Platform::get()->prefs();
    int level = QZInstrumentation_base::_etmLevel.load();
    System& system = *System::get();
};

} // namespace

TEST_F(QuozelSystemTest, ThreadTrackingFollowsThePreferenceOrAHighTraceLevel) {
    struct Case {
        bool preference;
        int level;
        bool enabled;
    } cases[] = {{true, 0, true}, {false, 3, false}, {false, 4, true}, {false, 5, true}, {true, 4, true}};
    for (const Case& c : cases) {
        prefs->threadTracker2.set(c.preference);
        QZInstrumentation_base::_etmLevel.store(c.level);
        EXPECT_EQ(system.threadTrackerEnabled(), c.enabled) << c.preference << " at level " << c.level;
    }
}

TEST_F(QuozelSystemTest, FlushPolicyIsThePreference) {
    EXPECT_FALSE(system.flushLogsOnEveryWrite());
    prefs->flushLogsOnEveryWrite.set(true);
    EXPECT_TRUE(system.flushLogsOnEveryWrite());
}

TEST_F(QuozelSystemTest, LogFolderIsCreatedAndItsVolumeMeasured) {
    QZTest::TempDir dir;
    QZFSPath logs = QZFSPath(dir.path()).append("logs");
    platform().setLogDirectory(logs);
    EXPECT_EQ(system.getQuozLogDirectory(), logs);
    EXPECT_TRUE(std::filesystem::is_directory(logs.path));

    uint64_t total = 0, available = 0;
    ASSERT_TRUE(system.calculateDiskSpaceAtDirectory(logs, total, available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);

    uint64_t untouched = 77;
    EXPECT_FALSE(system.calculateDiskSpaceAtDirectory(logs.append("missing"), untouched, untouched));
    EXPECT_EQ(untouched, 77u);
}

TEST_F(QuozelSystemTest, ResourcesAreReadUpToTheirFirstNul) {
    QZTest::TempDir dir;
    platform().setResourceDirectory(QZFSPath(dir.path()));
    {
        std::ofstream out(dir.path() + "/manifest.xml", std::ios::binary);
        out << std::string("<events/>\0trailing", 18);
    }
    std::ofstream(dir.path() + "/plain.txt") << "whole text";
    EXPECT_EQ(system.loadTextFileFromResource("manifest.xml"), "<events/>");
    EXPECT_EQ(system.loadTextFileFromResource("plain.txt"), "whole text");
    EXPECT_EQ(system.loadTextFileFromResource("missing.man"), "");
}

TEST_F(QuozelSystemTest, MachineFactsComeFromTheSystem) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(system.getMachineNameString(), host);
    EXPECT_EQ(system.getMachineName().str(), host);

    std::string description = system.getDeviceDescription();
    Json::Value parsed;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(description.data(), description.data() + description.size(), &parsed, &errors)) << errors;
    EXPECT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed["DA"].asString(), "64bit");
    EXPECT_GE(parsed["DP"].asUInt(), 1u);
    EXPECT_NE(description.find("\n   \""), std::string::npos) << "indented, one member per line";
}

TEST_F(QuozelSystemTest, ThreadIdsDescribeTheCallingThread) {
    int32_t pseudo = system.getPseudoThreadId();
    EXPECT_EQ(system.getPseudoThreadId(), pseudo) << "fixed at the first call";
    EXPECT_EQ(QZInstrumentation_base::GetEtmThreadId(), unsigned(pseudo));
    EXPECT_EQ(system.getCurrentThreadId(), uint32_t(uintptr_t(pthread_self())));

    int32_t otherPseudo = 0;
    std::thread([&] { otherPseudo = system.getPseudoThreadId(); }).join();
    EXPECT_NE(otherPseudo, pseudo);
    EXPECT_GT(otherPseudo, 0);
}

TEST_F(QuozelSystemTest, DebugOutputIsWrittenOnlyWhileEnabled) {
    testing::internal::CaptureStderr();
    System::outputDebugString("100% quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
