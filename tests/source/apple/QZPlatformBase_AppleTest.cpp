#include "QZPlatformBase_Apple.h"

#include "QZMemoryCredentialStore.h"
#include "QZPlatform_OSX.h"
#include "QZPreferences.h"
#include "QZSystemInfo.h"
#include "QZTestPreferences.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string hex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A platform of its own with everything in memory, and a folder to work in.
class AppleBaseTest : public ::testing::Test {
protected:
    Platform::QZPlatform_OSX platform{Platform::QZPlatform_OSX::Storage::inMemory()};
    QZTest::TempDir dir;
    std::string at(const std::string& name) const { return dir.path() + "/" + name; }
    QZFSPath pathAt(const std::string& name) const { return QZFSPath(at(name)); }
};

} // namespace

TEST_F(AppleBaseTest, GuidsAreCanonicalUpperCaseAndFresh) {
    std::string a = platform.generateGUID(), b = platform.generateGUID();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4') << "a random identifier";
    EXPECT_NE(a, b);
}

TEST_F(AppleBaseTest, TextTransformsAndEscapes) {
    const std::string composed = "Caf\xc3\xa9", decomposed = "Cafe\xcc\x81";
    EXPECT_EQ(platform.transformString("stra\xc3\x9f"
                                       "e",
                                       Platform::StringTransformType::Uppercase),
              "STRASSE");
    EXPECT_EQ(platform.transformString("\xc3\x84"
                                       "BC",
                                       Platform::StringTransformType::Lowercase),
              "\xc3\xa4"
              "bc");
    EXPECT_EQ(platform.transformString("Ab", static_cast<Platform::StringTransformType>(2)), "Ab");
    EXPECT_EQ(platform.normalizeAndLowerCase("\xef\xac\x81"
                                             "LE"),
              "file")
        << "ligature decomposed";
    EXPECT_EQ(platform.normalizeAndLowerCase(""), "");
    EXPECT_EQ(platform.decomposeString(composed), decomposed);

    struct Case {
        std::string name, extension, escaped;
    } cases[] = {
        {std::string(300, 'x'), "jpg", std::string(202, 'x')},
        {std::string(202, 'x'), "jpg", std::string(202, 'x')},
        {std::string(201, 'x'), "jpg", std::string(201, 'x')},
        {"short", std::string(300, 'e'), "short"},
        {".", "", "%2E"},
        {"..", "", "%2E%2E"},
        {"a/b/c", "", "a:b:c"},
        {composed, "", decomposed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform.escapeForeignFileName(c.name, c.extension), c.escaped) << c.name.substr(0, 20);
}

TEST_F(AppleBaseTest, NumbersAreGroupedByThousands) {
    EXPECT_EQ(platform.stringFromNumber(0), "0");
    EXPECT_EQ(platform.stringFromNumber(1234567), "1,234,567");
    EXPECT_EQ(platform.stringFromNumber(18446744073709551615ull), "18,446,744,073,709,551,615");
}

TEST_F(AppleBaseTest, DigestsMatchKnownValues) {
    unsigned char digest[64];
    void* sha1 = platform.sha1Begin();
    ASSERT_NE(sha1, nullptr);
    EXPECT_TRUE(platform.sha1AddData(sha1, "a", 1));
    EXPECT_TRUE(platform.sha1AddData(sha1, "bc", 2));
    EXPECT_TRUE(platform.sha1Finish(sha1, digest));
    EXPECT_EQ(hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");

    void* md5 = platform.md5Begin();
    EXPECT_TRUE(platform.md5AddData(md5, "abc", 3));
    EXPECT_TRUE(platform.md5Finish(md5, digest));
    EXPECT_EQ(hex(digest, 16), "900150983cd24fb0d6963f7d28e17f72");

    ASSERT_TRUE(platform.computeSHA256("abc", 3, digest));
    EXPECT_EQ(hex(digest, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ASSERT_TRUE(platform.computeSHA512("abc", 3, digest));
    EXPECT_EQ(hex(digest, 8), "ddaf35a193617aba");
}

TEST_F(AppleBaseTest, PreferencesPersistPerProfileInTheirFile) {
    const QZFSPath file = pathAt("prefs.json");
    {
        Platform::QZPlatform_OSX writer{{file, std::make_unique<QZMemoryCredentialStore>()}};
        QZTest::ProfileScope profile("Work 2");
        writer.prefs()->lanListenPort.set(6000);
        writer.prefs()->getAccessor()->setPreferenceValue("lastCrash", "1");
        writer.prefs()->getAccessor()->setPreferenceValue("numberByOtherSoftware", "7");
    }
    Platform::QZPlatform_OSX reopened{{file, std::make_unique<QZMemoryCredentialStore>()}};
    QZPreferences::Accessor_Base* accessor = reopened.prefs()->getAccessor();
    EXPECT_EQ(accessor->getPreferenceValue("pid_Work2_lanListenPort", ""), "6000");
    EXPECT_EQ(reopened.prefs()->lanListenPort.get(), 42043) << "the default profile has no value of its own";
    accessor->resetAllPreferences();
    EXPECT_FALSE(accessor->hasPreferenceValue("pid_Work2_lanListenPort"));
    EXPECT_EQ(accessor->getPreferenceValue("lastCrash", ""), "1") << "the crash marker survives a reset";
}

TEST_F(AppleBaseTest, SecretsGoToTheCredentialStoreNeverToThePreferenceFile) {
    const QZFSPath file = pathAt("prefs.json");
    auto store = std::make_unique<QZMemoryCredentialStore>();
    QZMemoryCredentialStore& credentials = *store;
    Platform::QZPlatform_OSX secretive{{file, std::move(store)}};
    QZPreferences::Container& prefs = *secretive.prefs();
    const std::string token = "token-7f3a9c", pin = "pin-4711";

    prefs.refreshToken.set(token);
    prefs.guestModePin.set(pin);
    prefs.setValueForKey("refreshToken", token); // the console's way, by key
    prefs.lanListenPort.set(6001);
    {
        QZTest::ProfileScope profile("Work 2");
        prefs.guestModePin.set(pin + "-work");
        EXPECT_EQ(credentials.load("pid_Work2_guestModePin"), pin + "-work");
        EXPECT_EQ(prefs.guestModePin.getAccessorKey(), "pid_Work2_guestModePin");
    }
    const std::string stored = contentOf(file.path);
    EXPECT_NE(stored.find("lanListenPort"), std::string::npos) << "other preferences are in the file";
    for (const std::string& secret : {token, pin, std::string("refreshToken"), std::string("guestModePin")})
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    EXPECT_EQ(credentials.load("refreshToken"), token);
    EXPECT_EQ(credentials.load("guestModePin"), pin);

    QZPreferences::Accessor_Base* accessor = prefs.getAccessor();
    prefs.clearCache("");
    EXPECT_EQ(prefs.refreshToken.get(), token) << "read back from the credential store";
    EXPECT_TRUE(accessor->hasPreferenceValue("refreshToken"));
    EXPECT_EQ(prefs.getPreferenceValues(true).count("refreshToken"), 0u);

    prefs.refreshToken.reset();
    EXPECT_FALSE(credentials.load("refreshToken"));
    EXPECT_FALSE(accessor->hasPreferenceValue("refreshToken"));
    accessor->resetAllPreferences();
    EXPECT_FALSE(credentials.load("guestModePin")) << "a reset of everything forgets the secrets";
}

TEST(QZPlatformBase_AppleAccessor, SecretKeysWithAndWithoutProfilePrefix) {
    QZUserDefaults defaults{QZFSPath()};
    QZMemoryCredentialStore credentials;
    Platform::QZPlatformBase_Apple::PrefsAccessor accessor(defaults, credentials);
    accessor.setSecretKeys({"refreshToken"});
    struct Case {
        const char* key;
        bool secret;
    } cases[] = {{"refreshToken", true},          {"pid_Work2_refreshToken", true}, {"pid__refreshToken", false},
                 {"pid_W-2_refreshToken", false}, {"xrefreshToken", false},         {"pid_Work2_other", false},
                 {"refreshtoken", false}};
    for (const Case& c : cases)
        EXPECT_EQ(accessor.isSecretKey(c.key), c.secret) << c.key;
}

TEST_F(AppleBaseTest, ListingHonoursDotNamesLimitBundlesAndCancel) {
    for (const char* name : {".hidden", "a.jpg", "b.jpg"})
        write(at(name), "xyz");
    fs::create_directory(at("sub"));
    fs::create_directory(at("Tool.app"));
    const QZFSPath folder(dir.path());

    auto names = [](const std::list<Platform::QZFileInfo>& files) {
        std::set<std::string> result;
        for (const Platform::QZFileInfo& file : files)
            result.insert(file.name);
        return result;
    };
    std::list<Platform::QZFileInfo> files{Platform::QZFileInfo{QZFSPath("/x"), "earlier", false, {}, {}, {}}};
    platform.getFilesInDir(folder, files, 0, true, nullptr);
    EXPECT_EQ(files.front().name, "earlier") << "entries already listed stay in front";
    files.pop_front();
    EXPECT_EQ(names(files), (std::set<std::string>{"a.jpg", "b.jpg", "sub"}));
    for (const Platform::QZFileInfo& file : files) {
        EXPECT_EQ(file.path, folder.append(file.name));
        EXPECT_EQ(file.isFolder, file.name == "sub") << file.name;
        EXPECT_EQ(file.size.has_value(), !file.isFolder) << file.name;
        EXPECT_EQ(file.modified.has_value(), !file.isFolder) << file.name;
        if (file.size) {
            EXPECT_EQ(*file.size, 3u);
        }
    }

    struct Case {
        const char* name;
        unsigned maxCount;
        bool skipDotNames, skipBundles, cancelled;
        size_t expected;
    } cases[] = {
        {"dot names and bundles kept", 0, false, false, false, 5},
        {"bundles left out", 0, false, true, false, 4},
        {"limit", 2, false, false, false, 2},
        {"skipped entries do not count", 3, true, true, false, 3},
        {"cancelled before the first entry", 0, true, true, true, 0},
    };
    for (const Case& c : cases) {
        std::list<Platform::QZFileInfo> listed;
        volatile bool cancel = c.cancelled;
        platform.getFilesInDir(folder, listed, c.maxCount, c.skipDotNames, c.skipBundles, &cancel);
        EXPECT_EQ(listed.size(), c.expected) << c.name;
    }
    std::list<Platform::QZFileInfo> untouched{Platform::QZFileInfo{}};
    platform.getFilesInDir(QZFSPath("photos://"), untouched, 0, true, nullptr);
    platform.getFilesInDir(folder.append("missing"), untouched, 0, true, nullptr);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST_F(AppleBaseTest, CopiesKeepContentAndTimesAndNeverReplace) {
    write(at("src"), std::string(100000, 'q'));
    ::chmod(at("src").c_str(), 0640);
    ASSERT_TRUE(platform.setFileTime(pathAt("src"), QZDateTime::fromUnixEpochMS(1000000000000, 0),
                                     QZDateTime::fromUnixEpochMS(1100000000000, 0),
                                     QZDateTime::fromUnixEpochMS(1200000000000, 0)));
    ASSERT_TRUE(platform.copyFileInternal(pathAt("src"), pathAt("dst"), nullptr));
    EXPECT_EQ(contentOf(at("dst")), contentOf(at("src")));
    struct stat st {};
    ASSERT_EQ(::stat(at("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtime, 1100000000);

    write(at("taken"), "keep");
    EXPECT_FALSE(platform.copyFileInternal(pathAt("src"), pathAt("taken"), nullptr));
    EXPECT_EQ(contentOf(at("taken")), "keep");
    bool cancel = true;
    EXPECT_FALSE(platform.copyFileInternal(pathAt("src"), pathAt("cancelled"), &cancel));
    EXPECT_FALSE(fs::exists(at("cancelled"))) << "no partial copy left";
    EXPECT_FALSE(platform.copyFileInternal(QZFSPath("photos://x"), pathAt("photo"), nullptr));
}

TEST_F(AppleBaseTest, AsynchronousCopiesReportProgressAndMapFailures) {
    const std::string content(3 << 20, 'z');
    write(at("src"), content);
    long long last = 0;
    EXPECT_EQ(platform.copyFileAsyncInternal(
                  pathAt("src"), pathAt("dst"), [&](long long n) { last = n; }, pplx::cancellation_token::none()),
              Platform::FileOperationResult::Success);
    EXPECT_EQ(last, static_cast<long long>(content.size()));
    EXPECT_EQ(contentOf(at("dst")), content);

    pplx::cancellation_token_source source;
    source.cancel();
    struct Case {
        const char* name;
        std::string from, to;
        pplx::cancellation_token token;
        Platform::FileOperationResult result;
    } cases[] = {
        {"cancelled", at("src"), at("other"), source.get_token(), Platform::FileOperationResult::Cancelled},
        {"destination exists", at("src"), at("dst"), pplx::cancellation_token::none(),
         Platform::FileOperationResult::DestinationExists},
        {"folder", dir.path(), at("copy"), pplx::cancellation_token::none(),
         Platform::FileOperationResult::NotSupported},
        {"missing source", at("missing"), at("copy"), pplx::cancellation_token::none(),
         Platform::FileOperationResult::Failed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform.copyFileAsyncInternal(QZFSPath(c.from), QZFSPath(c.to), nullptr, c.token), c.result)
            << c.name;
    }
    EXPECT_FALSE(fs::exists(at("other")));
}

TEST_F(AppleBaseTest, MovesWithinAVolume) {
    write(at("a"), "A");
    EXPECT_EQ(platform.moveFileAsyncInternal(pathAt("a"), pathAt("b"), nullptr, pplx::cancellation_token::none()),
              Platform::FileOperationResult::Success);
    EXPECT_EQ(contentOf(at("b")), "A");
    write(at("c"), "C");
    EXPECT_EQ(platform.moveFileAsyncInternal(pathAt("b"), pathAt("c"), nullptr, pplx::cancellation_token::none()),
              Platform::FileOperationResult::DestinationExists);
    EXPECT_EQ(contentOf(at("c")), "C");
    EXPECT_EQ(platform.moveFileAsyncInternal(pathAt("gone"), pathAt("d"), nullptr, pplx::cancellation_token::none()),
              Platform::FileOperationResult::SourceMissing);

    EXPECT_TRUE(platform.renameFileInternal(pathAt("b"), pathAt("e")));
    EXPECT_FALSE(platform.renameFileInternal(pathAt("b"), pathAt("e")));
}

TEST_F(AppleBaseTest, MoveOntoAFolderFailsAndOntoAFileTrashesItFirst) {
    QZTest::ScopedEnv data("XDG_DATA_HOME", at("data").c_str());
    write(at("a"), "new");
    fs::create_directory(at("folder"));
    std::string error;
    EXPECT_FALSE(platform.moveFileInternal(pathAt("a"), pathAt("folder"), nullptr, &error));
    EXPECT_EQ(error, "Destination directory already exists: " + at("folder"));

    write(at("old"), "old");
    ASSERT_TRUE(platform.moveFileInternal(pathAt("a"), pathAt("old"), nullptr, &error));
    EXPECT_EQ(contentOf(at("old")), "new");
    EXPECT_EQ(contentOf(at("data/Trash/files/old")), "old");
    EXPECT_FALSE(platform.moveFileInternal(pathAt("a"), pathAt("b"), nullptr, nullptr)) << "the source is gone";
}

TEST_F(AppleBaseTest, DeletingFilesAndFolders) {
    write(at("f"), "x");
    EXPECT_EQ(platform.deleteFileInternal(pathAt("f")), 1);
    EXPECT_EQ(platform.deleteFileInternal(pathAt("f")), 2) << "nothing to delete counts as done";
    fs::create_directory(at("d"));
    EXPECT_EQ(platform.deleteFileInternal(pathAt("d")), 0) << "a folder is no file";

    // Only hidden files and empty folders: empty.
    fs::create_directories(at("tree/a/b"));
    write(at("tree/.DS_Store"), "x");
    write(at("tree/a/.hidden"), "x");
    EXPECT_TRUE(platform.isDirRecursivelyEmpty(pathAt("tree")));
    write(at("tree/a/b/photo.jpg"), "x");
    EXPECT_FALSE(platform.isDirRecursivelyEmpty(pathAt("tree")));
    EXPECT_FALSE(platform.deleteDirIfEmptyInternal(pathAt("tree")));
    EXPECT_TRUE(fs::exists(at("tree/a/b/photo.jpg")));
    EXPECT_FALSE(platform.isDirRecursivelyEmpty(pathAt("missing")));
    fs::remove(at("tree/a/b/photo.jpg"));
    EXPECT_TRUE(platform.deleteDirIfEmptyInternal(pathAt("tree")));
    EXPECT_FALSE(fs::exists(at("tree")));

    // A link inside a deleted folder goes, the folder it points to stays whole.
    fs::create_directories(at("outside"));
    write(at("outside/keep"), "x");
    fs::create_directories(at("doomed/sub"));
    write(at("doomed/sub/file"), "x");
    fs::create_directory_symlink(at("outside"), at("doomed/link"));
    EXPECT_TRUE(platform.recursiveDeleteDirectoryInternal(pathAt("doomed")));
    EXPECT_FALSE(fs::exists(at("doomed")));
    EXPECT_TRUE(fs::exists(at("outside/keep")));
    EXPECT_FALSE(platform.recursiveDeleteDirectoryInternal(pathAt("doomed")));
}

TEST_F(AppleBaseTest, EnsuringFolders) {
    EXPECT_TRUE(platform.ensureDirectoryExists(pathAt("one/two/three")));
    EXPECT_TRUE(fs::is_directory(at("one/two/three")));
    EXPECT_TRUE(platform.ensureDirectoryExists(pathAt("one/two"))) << "an existing folder";
    write(at("file"), "x");
    EXPECT_FALSE(platform.ensureDirectoryExists(pathAt("file"))) << "a file in the way";
    EXPECT_FALSE(platform.ensureDirectoryExists(pathAt("file/below")));
    EXPECT_FALSE(platform.ensureDirectoryExists(QZFSPath("/Volumes/NoSuchDisk/a")));
    EXPECT_FALSE(platform.ensureDirectoryExists(QZFSPath("/media/NoSuchDisk/a")));
    EXPECT_FALSE(fs::exists("/Volumes/NoSuchDisk"));
    EXPECT_FALSE(platform.ensureDirectoryExists(QZFSPath("photos://x")));
}

TEST_F(AppleBaseTest, FileFacts) {
    write(at("f"), "12345");
    ASSERT_TRUE(platform.setFileTime(pathAt("f"), QZDateTime::fromUnixEpochMS(1000000000000, 0),
                                     QZDateTime::fromUnixEpochMS(1100000000000, 0),
                                     QZDateTime::fromUnixEpochMS(1200000000000, 0)));
    unsigned long long size = 0;
    QZDateTime created, modified, accessed;
    ASSERT_TRUE(platform.getDateTimesAndSizeOfFile(pathAt("f"), &size, &created, &modified, &accessed));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(modified.getEpochValue(), 1100000000);
    EXPECT_EQ(accessed.getEpochValue(), 1200000000);
    EXPECT_GT(created.getEpochValue(), 86400) << "a birth time, or the modification time";
    EXPECT_TRUE(platform.getDateTimesAndSizeOfFile(pathAt("f"), nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(platform.getDateTimesAndSizeOfFile(pathAt("missing"), &size, &created, nullptr, nullptr));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(created, QZDateTime());

    EXPECT_TRUE(platform.doesFileExist(pathAt("f")));
    EXPECT_FALSE(platform.doesFileExist(pathAt("F")));
    EXPECT_FALSE(platform.doesFileExist(QZFSPath("photos://")));
    EXPECT_TRUE(platform.doesFileExistWithExactName(pathAt("f")));
    fs::create_symlink(at("f"), at("link"));
    EXPECT_FALSE(platform.doesFileExistWithExactName(pathAt("link"))) << "spelled otherwise in the file system";
    EXPECT_EQ(platform.getCanonicalPath(pathAt("link")), platform.getCanonicalPath(pathAt("f")));
    EXPECT_TRUE(platform.getCanonicalPath(pathAt("missing")).empty());

    EXPECT_TRUE(platform.isWritableFileUrl(pathAt("f"), false));
    EXPECT_TRUE(platform.isWritableFileUrl(QZFSPath(dir.path()), true));
    ASSERT_TRUE(platform.setFileIsReadOnlyFlag(pathAt("f"), true));
    struct stat st {};
    ::stat(at("f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(platform.setFileIsReadOnlyFlag(pathAt("f"), false));
    EXPECT_EQ(platform.deleteFileInternal(pathAt("f")), 1) << "deletable again";
    EXPECT_FALSE(platform.isFileLocked(pathAt("link")));
}

TEST_F(AppleBaseTest, VolumesAndDiskSpace) {
    struct Case {
        unsigned long long bytes, shown;
    } cases[] = {{0, 0},
                 {999, 999},
                 {1000, 1024},
                 {1000000, 1048576},
                 {500000000000ull, 536870912000ull},
                 {2000000000000ull, 2199023255552ull}};
    for (const Case& c : cases)
        EXPECT_EQ(Platform::QZPlatformBase_Apple::binaryToDecimal(c.bytes), c.shown) << c.bytes;

    unsigned long long total = 0, available = 0;
    ASSERT_TRUE(platform.calculateDiskSpaceAtDirectory(QZFSPath(dir.path()), total, available));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    unsigned long long untouched = 7;
    EXPECT_FALSE(platform.calculateDiskSpaceAtDirectory(pathAt("missing"), untouched, untouched));
    EXPECT_EQ(untouched, 7u);

    const std::string root = platform.getVolumeRootForPath(QZFSPath(dir.path())).path;
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(fs::canonical(dir.path()).string().rfind(root, 0), 0u) << root;
    EXPECT_EQ(platform.getVolumeRootForPath(QZFSPath("/")).path, "/");
    EXPECT_EQ(platform.getVolumeRootForPath(QZFSPath("photos://a")).path, "photos://");
    EXPECT_TRUE(platform.isNetworkPath(QZFSPath("/net/server/share")));
    EXPECT_FALSE(platform.isNetworkPath(QZFSPath("/")));
    EXPECT_FALSE(platform.isRemovableDevicePath(QZFSPath("/"), false));
}

TEST_F(AppleBaseTest, InternalFolderIsInTheUserDataFolderAndFixedOnceComputed) {
    QZTest::ScopedEnv data("XDG_DATA_HOME", at("data").c_str());
    EXPECT_EQ(platform.getQuozInternalDirectoryInternal("Work2").path, at("data/QuozelWork2"));
    EXPECT_EQ(platform.getQuozInternalDirectoryInternal("").path, at("data/QuozelWork2"));
}

TEST_F(AppleBaseTest, ResourcesAndWholeFiles) {
    platform.setResourceDirectory(QZFSPath(dir.path()));
    write(at("manifest.xml"), std::string("ab\0cd", 5));
    unsigned long size = 99;
    unsigned char* bytes = platform.loadBinaryFileFromResource(QZFSPath("some/folder/manifest.xml"), size, nullptr);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("ab\0cd", 5));
    platform.freeBinaryFileFromResource(bytes);
    EXPECT_EQ(platform.loadBinaryFileFromResource(QZFSPath("absent.xml"), size, nullptr), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(platform.loadTextFileFromResource("manifest.xml", nullptr), "ab");
    EXPECT_EQ(platform.getAppPackageFilePath("manifest.xml"), at("manifest.xml"));
    EXPECT_EQ(platform.getAppPackageFilePath(nullptr), dir.path());
    EXPECT_EQ(platform.getAppPackageFilePath("absent.xml"), "");

    size = 99;
    EXPECT_EQ(platform.LoadBinaryFile(pathAt("manifest.xml"), size, reinterpret_cast<Platform::CallBack*>(1)), nullptr);
    EXPECT_EQ(size, 99u) << "no asynchronous loading: the size is left alone";
    bytes = platform.LoadBinaryFile(pathAt("missing"), size, nullptr);
    EXPECT_EQ(size, 0u);
    platform.freeBinaryFileFromResource(bytes);

    char data[] = "saved";
    EXPECT_TRUE(platform.saveData(pathAt("out"), data, 5));
    EXPECT_EQ(contentOf(at("out")), "saved");
    QZTest::LogCapture capture;
    EXPECT_FALSE(platform.saveData(QZFSPath(), data, 5));
    EXPECT_FALSE(platform.saveData(pathAt("no/such/folder/out"), data, 5));
    EXPECT_FALSE(platform.saveData(pathAt("out"), nullptr, 5));
    EXPECT_EQ(capture.lines(QZInstrumentation::TextLevel::Error),
              (std::vector<std::string>{"Error - s: path must not be null",
                                        "Error - s: Unable to write file at path: " + at("no/such/folder/out")}));

    QZTest::ScopedEnv temporary("TMPDIR", dir.path().c_str());
    EXPECT_EQ(platform.getSetupOrigin(), "");
    write(at("QuozelSetup.json"), "{\"origin\":\"store\"}");
    EXPECT_EQ(platform.getSetupOrigin(), "{\"origin\":\"store\"}");
}

TEST_F(AppleBaseTest, MachineFacts) {
    EXPECT_GE(platform.getProcessorCount(), 1u);
    EXPECT_GT(platform.getMachineMemoryMB(), 0.0);
    Platform::MemoryStatus memory = platform.getMemoryStatus();
    EXPECT_GT(memory.residentMB + memory.totalMB, 0u);
    EXPECT_LE(memory.freeMB, memory.totalMB);

    std::set<uint32_t> broadcast = platform.getBroadcastAddrs();
    EXPECT_FALSE(broadcast.empty());
    EXPECT_EQ(broadcast.count(0x0100007Fu), 0u) << "never 127.0.0.1";

    Json::Value description = platform.getDeviceDescription();
    EXPECT_EQ(description["DH"].asString(), "Mac");
    EXPECT_EQ(description["DO"].asString().rfind("Version ", 0), 0u);
    EXPECT_EQ(description["DA"].asString(), "64bit");
    EXPECT_EQ(description["DP"].asUInt(), platform.getProcessorCount());
    const std::string memoryText = description["DM"].asString();
    EXPECT_EQ(memoryText.substr(memoryText.size() - 3), " mb");
    EXPECT_TRUE(description["DV"].isString());
    EXPECT_EQ(description["DD"]["DDM"].asString(), "/");
    EXPECT_GT(description["DD"]["DDS"].asInt64(), 0);

    const std::string version = QZSystemInfo::osReleaseValue("VERSION_ID");
    const Platform::OSVersionInfo triple = platform.osVersionInfo();
    EXPECT_EQ(std::to_string(triple.major), version.substr(0, version.find('.')));
    EXPECT_EQ(platform.platformType(), 0);
}

TEST_F(AppleBaseTest, ThreadNamesAreCutForTheSystemAndKeptWhole) {
    std::thread([&] {
        platform.setCurrentThreadName("A thread with a long name");
        EXPECT_EQ(platform.getTLS()->threadName, "A thread with a long name");
        EXPECT_EQ(Platform::currentThreadName(), "A thread with a");
        EXPECT_EQ(Platform::threadName(::pthread_self()), "A thread with a");
        EXPECT_EQ(platform.getCurrentThreadId(), reinterpret_cast<void*>(::pthread_self()));
        EXPECT_EQ(Platform::currentThreadId(), platform.getCurrentThreadId());
        platform.onThreadExited();
        EXPECT_EQ(Platform::getCurrentThreadId(), 0);
    }).join();
}
