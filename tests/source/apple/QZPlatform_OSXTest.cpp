#include "QZPlatform_OSX.h"

#include "QZHash.h"
#include "QZSCM.h"
#include "QZServiceControlManager.h"
#include "QZString.h"
#include "QZSystemInfo.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The desktop service with a scripted system side of sleep prevention.
class SleeplessPlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;
    int refusal = 0; // the system's error code; 0 accepts
    std::vector<std::string> created;
    std::vector<int> released;

protected:
    tl::expected<int, int> createSleepAssertion(const std::string& reason) override {
        if (refusal != 0)
            return tl::unexpected(refusal);
        created.push_back(reason);
        return static_cast<int>(created.size()) + 100;
    }
    void releaseSleepAssertion(int id) override { released.push_back(id); }
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(QZPlatform_OSX, RegistersAsTheCriticalServiceClassOne) {
    QZServiceControlManager& manager = QZServiceControlManager::instance();
    manager.stopSingleton(1);
    Platform::QZPlatform_OSX::RegisterWithSCM();
    const QZServiceRegistration* registration = QZSCM::GetSCM()->getRegistration(1);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->name, "QZPlatform");
    EXPECT_TRUE(registration->singleton);
    EXPECT_TRUE(registration->autoStart);
    EXPECT_TRUE(registration->required);
    EXPECT_TRUE(registration->dependsOn.empty());
    ASSERT_TRUE(registration->factory);
    EXPECT_EQ(Platform::get(), nullptr) << "registering makes nothing";
    {
        std::unique_ptr<QZServiceControl> made = registration->factory();
        EXPECT_NE(dynamic_cast<Platform::QZPlatform_OSX*>(made.get()), nullptr);
        EXPECT_EQ(Platform::get(), nullptr) << "made, not started";
    }
    QZTest::registerTestPlatform();
    ASSERT_EQ(manager.startSingleton(1), 0);
    ASSERT_NE(Platform::get(), nullptr);
    EXPECT_EQ(QZSCM::GetInterfaceByClassUnchecked(1), static_cast<QZServiceControl*>(Platform::get()));
}

TEST(QZPlatform_OSX, AScopedPlatformIsTheOneTheProgramReaches) {
    Platform::QZPlatformBase* before = Platform::get();
    {
        QZTest::PlatformScope<SleeplessPlatform> scope;
        EXPECT_EQ(Platform::get(), &scope.platform());
        EXPECT_NE(dynamic_cast<SleeplessPlatform*>(Platform::get()), nullptr);
    }
    ASSERT_NE(Platform::get(), nullptr);
    EXPECT_EQ(dynamic_cast<SleeplessPlatform*>(Platform::get()), nullptr) << "a fresh test platform again";
    EXPECT_NE(before, nullptr);
}

TEST(QZPlatform_OSX, SleepPreventionIsCountedPerReason) {
    SleeplessPlatform platform{Platform::QZPlatform_OSX::Storage::inMemory()};
    QZTest::LogCapture capture;
    platform.preventSleep("Replication");
    platform.preventSleep("Replication");
    platform.preventSleep("Import");
    platform.restoreSleep("Replication");
    EXPECT_EQ(platform.created, (std::vector<std::string>{"Replication", "Import"}));
    EXPECT_TRUE(platform.released.empty()) << "one request of Replication is still open";
    platform.restoreSleep("Replication");
    EXPECT_EQ(platform.released, (std::vector<int>{101}));
    platform.restoreSleep("Replication");
    platform.restoreSleep("Unknown");
    EXPECT_EQ(platform.released.size(), 1u) << "reasons without requests are ignored";
    EXPECT_EQ(capture.lines(QZInstrumentation::TextLevel::Normal),
              (std::vector<std::string>{"preventSleep - reason: Replication", "preventSystemSleep - hasPrevented: 1",
                                        "preventSleep - reason: Replication", "preventSleep - reason: Import",
                                        "preventSystemSleep - hasPrevented: 1", "restoreSleep - reason: Replication",
                                        "restoreSleep - reason: Replication", "preventSystemSleep - hasPrevented: 0",
                                        "restoreSleep - reason: Replication", "restoreSleep - reason: Unknown"}));
}

TEST(QZPlatform_OSX, ARefusedPreventionIsNotCounted) {
    SleeplessPlatform platform{Platform::QZPlatform_OSX::Storage::inMemory()};
    QZTest::LogCapture capture;
    platform.refusal = 5;
    platform.preventSleep("Backup");
    platform.restoreSleep("Backup");
    EXPECT_TRUE(platform.created.empty());
    EXPECT_TRUE(platform.released.empty());
    EXPECT_EQ(capture.lines(QZInstrumentation::TextLevel::Normal),
              (std::vector<std::string>{"preventSleep - reason: Backup", "restoreSleep - reason: Backup"}));
    platform.refusal = 0;
    platform.preventSleep("Backup");
    EXPECT_EQ(platform.created.size(), 1u) << "the next request asks the system again";
}

TEST(QZPlatform_OSX, FoldersFollowTheDesktopsUserFolders) {
    QZTest::TempDir dir;
    const std::string home = dir.path() + "/home";
    fs::create_directories(home + "/.config");
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by the desktop\n"
                                                    << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                    << "XDG_DOCUMENTS_DIR=\"/elsewhere/Docs\"\n";
    QZTest::ScopedEnv homeVariable("HOME", home.c_str());
    QZTest::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    QZTest::ScopedEnv messages("QZ_MESSAGES_DIR", nullptr);
    Platform::QZPlatform_OSX platform{Platform::QZPlatform_OSX::Storage::inMemory()};

    EXPECT_EQ(platform.getUserHomeDirectory().path, home);
    EXPECT_EQ(platform.getUserMyPicturesDirectory().path, home + "/Bilder");
    EXPECT_EQ(platform.getBestDefaultImportDirectory().path, home + "/Bilder");
    EXPECT_EQ(platform.getUserMyVideosDirectory().path, home + "/Videos") << "the default without an entry";
    EXPECT_EQ(platform.getUserDownloadsDirectory().path, home + "/Downloads");
    EXPECT_EQ(platform.getUserDocumentDirectory().path, "/elsewhere/Docs");
    EXPECT_EQ(platform.getTestDataDirectory().path, "/elsewhere/Docs/TestData");
    EXPECT_FALSE(fs::exists(home + "/Downloads")) << "not created";
    EXPECT_EQ(platform.getDesktopDirectory().path, home + "/Desktop");
    EXPECT_TRUE(fs::is_directory(home + "/Desktop")) << "created";
    EXPECT_EQ(platform.getDefaultQuozPicturesDirectoryInternal("").path, home + "/Quozel");
    EXPECT_EQ(platform.getDefaultQuozPicturesDirectoryInternal("Work2").path, home + "/QuozelWork2");

    platform.setResourceDirectory(QZFSPath(dir.path() + "/share"));
    EXPECT_EQ(platform.getLocaleDirectory().path, dir.path() + "/share/messages");
    platform.setLocaleDirectory(QZFSPath("/opt/messages"));
    EXPECT_EQ(platform.getLocaleDirectory().path, "/opt/messages");

    platform.setLogDirectory(QZFSPath(dir.path() + "/logs/deep"));
    EXPECT_EQ(platform.getQuozLogDirectory().path, dir.path() + "/logs/deep");
    EXPECT_TRUE(fs::is_directory(dir.path() + "/logs/deep"));
}

TEST(QZPlatform_OSX, MachineIdentity) {
    Platform::QZPlatform_OSX platform{Platform::QZPlatform_OSX::Storage::inMemory()};
    EXPECT_EQ(platform.getMachineType(), 33);
    EXPECT_EQ(platform.getMachineName().str(), QZSystemInfo::hostName());
    QZHash id = platform.getMachineUniqueIdentifier();
    EXPECT_EQ(id, platform.getMachineUniqueIdentifier()) << "stable";
    EXPECT_EQ(id.empty(), QZSystemInfo::machineId().empty());
}

TEST(QZPlatform_OSX, TrashKeepsARecordAndNumbersNamesThatClash) {
    QZTest::TempDir dir;
    QZTest::ScopedEnv data("XDG_DATA_HOME", (dir.path() + "/data").c_str());
    Platform::QZPlatform_OSX platform{Platform::QZPlatform_OSX::Storage::inMemory()};
    for (const char* content : {"first", "second"}) {
        std::ofstream(dir.path() + "/photo 1.jpg") << content;
        ASSERT_TRUE(platform.moveFileToTrashInternal(QZFSPath(dir.path() + "/photo 1.jpg")));
        EXPECT_FALSE(fs::exists(dir.path() + "/photo 1.jpg"));
    }
    const std::string trash = dir.path() + "/data/Trash";
    EXPECT_EQ(contentOf(trash + "/files/photo 1.jpg"), "first");
    EXPECT_EQ(contentOf(trash + "/files/photo 1 2.jpg"), "second");
    const std::string record = contentOf(trash + "/info/photo 1.jpg.trashinfo");
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=", 0), 0u) << record;
    EXPECT_NE(record.find("/photo%201.jpg\nDeletionDate="), std::string::npos) << record;
    EXPECT_FALSE(platform.moveFileToTrashInternal(QZFSPath(dir.path() + "/missing")));
}
