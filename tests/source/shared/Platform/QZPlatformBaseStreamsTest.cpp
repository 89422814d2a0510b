#include "QZFileStream.h"
#include "QZMemoryFileStream.h"
#include "QZPlatformBase.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"
#include "QZTimedLockFileStream.h"
#include "util/QZZipTestArchive.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace {

void write(const QZFSPath& path, const std::string& text) {
    std::ofstream(path.path, std::ios::binary) << text;
}

class PlatformStreams : public ::testing::Test {
protected:
    static Platform::QZPlatformBase& platform() { return *Platform::get(); }
    QZTest::TempDir dir_;
    QZFSPath root_{dir_.path()};
};

} // namespace

TEST_F(PlatformStreams, SmallFilesComeFromMemoryLargeOnesFromDisk) {
    struct Case {
        size_t size;
        bool readWhole;
        bool inMemory;
    } cases[] = {{65536, false, true}, {65537, false, false}, {65537, true, true}};
    for (const Case& c : cases) {
        const QZFSPath file = root_.append("f" + std::to_string(c.size));
        write(file, std::string(c.size, 'x'));
        auto stream = platform().openFileReaderStreamPtr(file, 0, false, nullptr, c.readWhole, true);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(dynamic_cast<Platform::QZMemoryFileStream*>(stream.get()) != nullptr, c.inMemory) << c.size;
        EXPECT_EQ(stream->getSize(), c.size);
        EXPECT_EQ(stream->getCurrentPosition(), 0u);
        EXPECT_EQ(platform().debugGetLocks().empty(), c.inMemory) << "a memory stream holds no lock";
    }
    EXPECT_TRUE(platform().debugGetLocks().empty());

    const QZFSPath empty = root_.append("empty");
    write(empty, "");
    bool isEmpty = false;
    EXPECT_EQ(platform().openFileReaderStreamPtr(empty, 0, false, &isEmpty, false, false), nullptr);
    EXPECT_TRUE(isEmpty);
    EXPECT_EQ(platform().openFileReaderStreamPtr(root_.append("missing"), 0, false, nullptr, false, false), nullptr);

    const QZFSPath small = root_.append("small");
    write(small, "0123456789");
    auto positioned = platform().openFileReaderStreamPtr(small, 4, false, nullptr, false, false);
    ASSERT_NE(positioned, nullptr);
    char bytes[16];
    uint64_t got = 0;
    ASSERT_TRUE(positioned->read(bytes, sizeof bytes, &got));
    EXPECT_EQ(std::string(bytes, got), "456789") << "the offset holds in memory too";
}

TEST_F(PlatformStreams, WholeFilesAndWriters) {
    const QZFSPath file = root_.append("doc.bin");
    const std::string withZero("a\0b", 3);
    ASSERT_TRUE(platform().createFileAndWriteToEnd(file, withZero));
    EXPECT_EQ(platform().openFileAndReadToEnd(file), withZero);
    EXPECT_EQ(platform().getFileContents(file), withZero);
    ASSERT_TRUE(platform().createFileAndWriteToEnd(file, "second"));
    EXPECT_EQ(platform().getFileContents(file), "second");
    EXPECT_EQ(platform().openFileAndReadToEnd(root_.append("missing")), "");
    EXPECT_FALSE(platform().createFileAndWriteToEnd(root_.append("no/folder/x"), "x"));

    std::unique_ptr<Platform::QZFileStreamBase> writer(platform().openFileWriterStream(file, 0, true));
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->write("xy", 2));
    platform().closeFileStream(writer.release());
    EXPECT_EQ(platform().getFileContents(file), "xy");
    EXPECT_EQ(platform().openFileWriterStream(root_.append("no/folder/x"), 0, false), nullptr);
    EXPECT_TRUE(platform().debugGetLocks().empty());
}

TEST_F(PlatformStreams, DigestsMatchOpenSSL) {
    const std::string text = "The quick brown fox";
    unsigned char ours[20];
    unsigned char theirs[20];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), theirs);
    ASSERT_TRUE(platform().computeSHA1(text.data(), unsigned(text.size()), ours));
    EXPECT_EQ(0, memcmp(ours, theirs, 20));
    ASSERT_TRUE(platform().computeHashOfBuffer(text.data(), unsigned(text.size()), ours));
    EXPECT_EQ(0, memcmp(ours, theirs, 20));
    SHA1(nullptr, 0, theirs);
    ASSERT_TRUE(platform().computeSHA1("", 0, ours));
    EXPECT_EQ(0, memcmp(ours, theirs, 20));
    unsigned char md5[16];
    unsigned char md5Theirs[16];
    ASSERT_TRUE(platform().computeMD5(text.data(), unsigned(text.size()), md5));
    EVP_Digest(text.data(), text.size(), md5Theirs, nullptr, EVP_md5(), nullptr);
    EXPECT_EQ(0, memcmp(md5, md5Theirs, 16));

    const QZFSPath file = root_.append("big");
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    write(file, big);
    Platform::QZFileStream stream;
    ASSERT_TRUE(stream.openFile(file, "r", 0));
    ASSERT_TRUE(platform().computeHashOfStream(stream, ours, nullptr));
    SHA1(reinterpret_cast<const unsigned char*>(big.data()), big.size(), theirs);
    EXPECT_EQ(0, memcmp(ours, theirs, 20));
}

TEST_F(PlatformStreams, SDCardsAndBandwidth) {
    ASSERT_TRUE(root_.append("card/dcim").ensureExists());
    ASSERT_TRUE(root_.append("other").ensureExists());
    write(root_.append("other/DCIM"), "file");
    EXPECT_TRUE(platform().isSDCard(root_.append("card")));
    EXPECT_FALSE(platform().isSDCard(root_.append("other")));

    const std::string one = platform().stringFromNumber(1);
    EXPECT_EQ(bandwidthToReadableFormat(128, true), one + " Kbps");
    EXPECT_EQ(bandwidthToReadableFormat(100, true), platform().stringFromNumber(800) + " Bps");
    EXPECT_EQ(bandwidthToReadableFormat(1ull << 20, true), "8.0 Mbps");
    EXPECT_EQ(bandwidthToReadableFormat(1ull << 20, false), "1.0 MB/s");
}

TEST_F(PlatformStreams, ProgramFoldersLieInTheInternalFolder) {
    struct Case {
        const char* name;
        std::function<QZFSPath()> folder;
    };
    QZTest::ScopedEnv home("HOME", root_.append("home").path.c_str());
    QZTest::ScopedEnv data("XDG_DATA_HOME", root_.append("data").path.c_str());
    QZTest::PlatformScope<Platform::QZPlatform_OSX> scope;
    Platform::QZPlatformBase& base = platform();
    const QZFSPath internal = base.getQuozInternalDirectory();
    const std::vector<Case> cases = {
        // the base's own log folder, also where a platform places its log elsewhere
        {"log", [&] { return base.Platform::QZPlatformBase::getQuozLogDirectory(); }},
        {"updates", [&] { return base.getQuozUpdatesDirectory(); }},
        {"tempImages", [&] { return base.getQuozTempImageDirectory(); }},
    };
    for (const Case& c : cases) {
        const QZFSPath folder = c.folder();
        EXPECT_EQ(folder.path, internal.append(c.name).path);
        EXPECT_TRUE(folder.isDirectory()) << c.name << " is created";
    }
}

TEST_F(PlatformStreams, FoldersAndTemporaryNames) {
    // A fresh platform whose folders lie in the test's folder, not in the user's home.
    QZTest::ScopedEnv home("HOME", root_.append("home").path.c_str());
    QZTest::ScopedEnv data("XDG_DATA_HOME", root_.append("data").path.c_str());
    QZTest::PlatformScope<Platform::QZPlatform_OSX> scope;
    const QZFSPath internal = platform().getQuozInternalDirectory();
    ASSERT_TRUE(internal.isOrIsContainedWithin(root_));
    EXPECT_TRUE(internal.isDirectory());
    EXPECT_EQ(platform().getDefaultCatalogPath("").path, internal.append("Quoz.quozdb").path);
    EXPECT_EQ(platform().getDefaultCatalogPath("test").path, internal.append("test.quozdb").path);
    EXPECT_EQ(platform().getQuozTempImageDirectory().path, internal.append("tempImages").path);

    const QZFSPath dotted = platform().getTempFileName(".jpg");
    const QZFSPath plain = platform().getTempFileName("jpg");
    const QZFSPath bare = platform().getTempFileName("");
    EXPECT_NE(dotted, plain);
    EXPECT_EQ(dotted.getExtension(), "jpg");
    EXPECT_EQ(plain.getExtension(), "jpg");
    EXPECT_EQ(bare.path.back(), '.');
    for (const QZFSPath& name : {dotted, plain, bare}) {
        EXPECT_TRUE(name.exists()) << name.path << " is reserved by an empty file";
        EXPECT_EQ(name.getFileSize(), 0u);
        EXPECT_TRUE(name.getName().rfind("tmp", 0) == 0);
        name.deleteFile(false);
    }
    const QZFSPath folder = platform().getTempDirectoryName("job");
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_TRUE(folder.getName().rfind("job", 0) == 0);
    folder.deleteIfEmpty(false);

    const std::string savedConfig = platform().configName;
    platform().configName = "beta";
    const QZFSPath pictures = platform().getDefaultQuozPicturesDirectory();
    EXPECT_TRUE(pictures.isOrIsContainedWithin(root_));
    EXPECT_EQ(pictures.getName().substr(pictures.getName().size() - 5), "_beta");
    EXPECT_TRUE(pictures.isDirectory());
    platform().configName = savedConfig;
}

TEST_F(PlatformStreams, AWaitTimeGivesATimedLockStream) {
    const QZFSPath file = root_.append("large");
    write(file, std::string(65537, 'x'));
    std::unique_ptr<Platform::QZFileStreamBase> stream(
        platform().openFileReaderStream(file, 0, false, nullptr, false, true, 2500));
    ASSERT_NE(dynamic_cast<Platform::QZTimedLockFileStream*>(stream.get()), nullptr);
    EXPECT_EQ(platform().debugGetLocks().at(file.path).sharedCount, 1);
    stream.reset();
    EXPECT_TRUE(platform().debugGetLocks().empty());
}

TEST_F(PlatformStreams, BundleEntriesAreServedFromTheArchive) {
    const std::string big(70000, 'b');
    const QZFSPath archive = root_.append("pack.zip");
    QZZipTest::writeFile(archive.path, QZZipTest::buildArchive({{"dir/a.txt", "nested"},
                                                                {"a.txt", "0123456789"},
                                                                {"big.bin", big, std::nullopt, std::nullopt, 8}}));
    auto open = [&](const std::string& entry, uint64_t offset) {
        return std::unique_ptr<Platform::QZFileStreamBase>(platform().openFileReaderStream(
            QZFSPath("bundle://" + archive.path + "/" + entry), offset, false, nullptr, false, false, 0));
    };
    auto readAll = [](Platform::QZFileStreamBase& stream) {
        std::string bytes(100000, '\0');
        uint64_t got = 0;
        EXPECT_TRUE(stream.read(bytes.data(), bytes.size(), &got));
        bytes.resize(got);
        return bytes;
    };
    struct Case {
        std::string entry;
        uint64_t offset;
        std::string expected; // "<null>" when no stream is given
    } cases[] = {
        {"a.txt", 0, "0123456789"},   {"a.txt", 4, "456789"}, {"big.bin", 69990, std::string(10, 'b')},
        {"missing.txt", 0, "<null>"}, {"A.TXT", 0, "<null>"},
    };
    for (const Case& c : cases) {
        auto stream = open(c.entry, c.offset);
        EXPECT_EQ(stream ? readAll(*stream) : "<null>", c.expected) << c.entry << " at " << c.offset;
    }
    EXPECT_EQ(platform().openFileReaderStream(QZFSPath("bundle://" + root_.append("none.zip").path + "/a.txt"), 0,
                                              false, nullptr, false, false, 0),
              nullptr);
}
