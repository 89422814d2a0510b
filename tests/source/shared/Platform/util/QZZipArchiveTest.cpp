#include "QZZipArchive.h"

#include "QZTestSupport.h"
#include "QZZipTestArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using QZInstrumentation::TextLevel;
using QZZipTest::readFile;
using QZZipTest::writeFile;
namespace fs = std::filesystem;

namespace {

// What the archive's directory says of one entry.
struct DirectoryEntry {
    std::string name;
    uint64_t compressedSize;
    uint64_t size;
    int method;
    tm_unz date;
};

std::vector<DirectoryEntry> readDirectory(const QZFSPath& archive) {
    std::vector<DirectoryEntry> entries;
    unzFile unzip = QZZipArchive::openUnzip(archive);
    if (!unzip)
        return entries;
    for (int status = unzGoToFirstFile(unzip); status == UNZ_OK; status = unzGoToNextFile(unzip)) {
        unz_file_info64 info{};
        char name[256] = {};
        unzGetCurrentFileInfo64(unzip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        entries.push_back(
            {name, info.compressed_size, info.uncompressed_size, int(info.compression_method), info.tmu_date});
    }
    unzClose(unzip);
    return entries;
}

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> result;
    for (const DirectoryEntry& entry : entries)
        result.push_back(entry.name);
    return result;
}

// Bytes that deflate well but not to nothing.
std::string sampleBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 300) % 61 + 'A');
    return bytes;
}

std::vector<std::string> folderContents(const std::string& folder) {
    std::vector<std::string> result;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        result.push_back(entry.path().lexically_relative(folder).string());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

TEST(QZZipArchive, FolderRoundTripKeepsContentsAndCountsCompressedSizes) {
    QZTest::TempDir dir;
    const std::string source = dir.path() + "/source";
    fs::create_directories(source + "/sub");
    const std::string big = sampleBytes(200'000);
    writeFile(source + "/a.txt", "alpha");
    writeFile(source + "/big.bin", big);
    writeFile(source + "/empty.txt", "");
    writeFile(source + "/sub/c.txt", "gamma");
    writeFile(source + "/.hidden", "left out");

    for (auto compression : {QZZipArchive::Compress, QZZipArchive::NoCompression}) {
        const QZFSPath archivePath(dir.path() + "/out" + std::to_string(compression) + ".zip");
        uint64_t total = 0;
        {
            QZZipArchive archive(archivePath, false);
            ASSERT_TRUE(archive.writeFileToZip(QZFSPath(source), compression));
            total = archive.totalCompressedSize();
        }
        const std::vector<DirectoryEntry> entries = readDirectory(archivePath);
        EXPECT_EQ(names(entries), (std::vector<std::string>{"a.txt", "big.bin", "empty.txt", "c.txt"}));
        uint64_t sum = 0;
        for (const DirectoryEntry& entry : entries) {
            sum += entry.compressedSize;
            EXPECT_EQ(entry.method, Z_DEFLATED) << entry.name;
        }
        EXPECT_EQ(total, sum) << compression;
        const uint64_t bigCompressed = entries[1].compressedSize;
        if (compression == QZZipArchive::Compress)
            EXPECT_LT(bigCompressed, big.size() / 4);
        else
            EXPECT_GE(bigCompressed, big.size());

        const std::string target = dir.path() + "/extracted" + std::to_string(compression);
        fs::create_directory(target);
        ASSERT_TRUE(QZZipArchive::extractAllFilesFromZip(archivePath, QZFSPath(target)));
        EXPECT_EQ(folderContents(target), (std::vector<std::string>{"a.txt", "big.bin", "c.txt", "empty.txt"}));
        EXPECT_EQ(readFile(target + "/big.bin"), big);
        EXPECT_EQ(readFile(target + "/c.txt"), "gamma");
        EXPECT_EQ(readFile(target + "/empty.txt"), "");
    }
}

TEST(QZZipArchive, NamesAreLastComponentsAndExtractionNeverReplacesAFile) {
    QZTest::TempDir dir;
    fs::create_directories(dir.path() + "/source/sub");
    writeFile(dir.path() + "/source/x.txt", "top");
    writeFile(dir.path() + "/source/sub/x.txt", "inner");
    const QZFSPath archivePath(dir.path() + "/out.zip");
    {
        QZZipArchive archive(archivePath, false);
        ASSERT_TRUE(archive.writeFileToZip(QZFSPath(dir.path() + "/source"), QZZipArchive::Compress));
    }
    EXPECT_EQ(names(readDirectory(archivePath)), (std::vector<std::string>{"x.txt", "x.txt"}));

    fs::create_directory(dir.path() + "/target");
    QZTest::LogCapture capture;
    EXPECT_FALSE(QZZipArchive::extractAllFilesFromZip(archivePath, QZFSPath(dir.path() + "/target")));
    EXPECT_EQ(readFile(dir.path() + "/target/x.txt"), "inner"); // "sub" is written before "x.txt"
    EXPECT_EQ(capture.lines(TextLevel::Error), std::vector<std::string>{"Error - s: [ZIP] Unable to extract: x.txt"});
}

TEST(QZZipArchive, EntriesThatCannotBeReadAreLoggedAndTheOthersGoOn) {
    struct Case {
        const char* name;
        bool withGoodFile;
        bool expected;
    } cases[] = {
        {"only unreadable content", false, false},
        {"unreadable beside a good file", true, true},
    };
    for (const Case& c : cases) {
        QZTest::TempDir dir;
        const std::string source = dir.path() + "/source";
        fs::create_directory(source);
        fs::create_symlink(dir.path() + "/missing", source + "/dangling");
        ASSERT_EQ(::mkfifo((source + "/pipe").c_str(), 0600), 0);
        if (c.withGoodFile)
            writeFile(source + "/good.txt", "good");
        QZTest::LogCapture capture;
        {
            QZZipArchive archive(QZFSPath(dir.path() + "/out.zip"), false);
            EXPECT_EQ(archive.writeFileToZip(QZFSPath(source), QZZipArchive::Compress), c.expected) << c.name;
        }
        EXPECT_EQ(capture.lines(TextLevel::Error),
                  (std::vector<std::string>{"Error - s: [ZIP] + Unable to zip: " + source + "/dangling",
                                            "Error - s: [ZIP] + Unable to zip: " + source + "/pipe"}))
            << c.name;
        EXPECT_EQ(names(readDirectory(QZFSPath(dir.path() + "/out.zip"))),
                  c.withGoodFile ? std::vector<std::string>{"good.txt"} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(QZZipArchive, ALinkBackToAnEnclosingFolderIsNotFollowedAgain) {
    QZTest::TempDir dir;
    const std::string source = dir.path() + "/source";
    fs::create_directories(source + "/sub");
    writeFile(source + "/sub/a.txt", "a");
    fs::create_directory_symlink(source, source + "/sub/loop");
    const QZFSPath archivePath(dir.path() + "/out.zip");
    {
        QZZipArchive archive(archivePath, false);
        EXPECT_TRUE(archive.writeFileToZip(QZFSPath(source), QZZipArchive::Compress));
    }
    EXPECT_EQ(names(readDirectory(archivePath)), std::vector<std::string>{"a.txt"});
}

TEST(QZZipArchive, WritesThatCannotReachTheArchiveFail) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    QZTest::TempDir dir;
    writeFile(dir.path() + "/big.bin", sampleBytes(300'000));
    struct Case {
        const char* name;
        std::string archive;
        std::string file;
    } cases[] = {
        {"archive that cannot be created", dir.path() + "/no/such/folder/out.zip", dir.path() + "/big.bin"},
        {"archive on a full disk", "/dev/full", dir.path() + "/big.bin"},
        {"missing file", dir.path() + "/out.zip", dir.path() + "/missing.bin"},
        {"folder given as a file", dir.path() + "/out2.zip", dir.path()},
    };
    for (const Case& c : cases) {
        QZZipArchive archive(QZFSPath(c.archive), false);
        EXPECT_FALSE(archive.writeToZip(QZFSPath(c.file), QZZipArchive::NoCompression)) << c.name;
    }
}

TEST(QZZipArchive, EntriesAreDatedByTheFilesLocalModificationTime) {
    QZTest::TempDir dir;
    struct Case {
        const char* name;
        struct tm local; // fields as mktime takes them
        tm_unz expected;
    } cases[] = {
        {"summer afternoon", {56, 34, 15, 20, 5, 121, 0, 0, -1, 0, nullptr}, {56, 34, 15, 20, 5, 2021}},
        {"before zip dates began", {0, 0, 12, 1, 0, 75, 0, 0, -1, 0, nullptr}, {0, 0, 0, 1, 0, 1980}},
    };
    for (const Case& c : cases) {
        const std::string file = dir.path() + "/dated.txt";
        writeFile(file, "dated");
        struct tm local = c.local;
        const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        const QZFSPath archivePath(dir.path() + "/dated.zip");
        {
            QZZipArchive archive(archivePath, false);
            ASSERT_TRUE(archive.writeToZip(QZFSPath(file), QZZipArchive::Compress));
        }
        const std::vector<DirectoryEntry> entries = readDirectory(archivePath);
        ASSERT_EQ(entries.size(), 1u);
        const tm_unz& date = entries[0].date;
        EXPECT_EQ(
            std::vector<uInt>({date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, date.tm_min, date.tm_sec / 2}),
            std::vector<uInt>({c.expected.tm_year, c.expected.tm_mon, c.expected.tm_mday, c.expected.tm_hour,
                               c.expected.tm_min, c.expected.tm_sec / 2}))
            << c.name; // the format keeps seconds in steps of 2
    }
}

TEST(QZZipArchive, HostileEntriesAreRefusedAndNothingIsWrittenOutsideTheTarget) {
    using QZZipTest::RawEntry;
    QZTest::TempDir dir;
    const std::string outside = dir.path() + "/outside";
    struct Case {
        const char* name;
        RawEntry entry;
    } cases[] = {
        {"parent folder", {"../escape.txt", "x"}},
        {"parent inside a path", {"a/../../escape.txt", "x"}},
        {"absolute name", {outside + "/escape.txt", "x"}},
        {"through a linked folder", {"link/escape.txt", "x"}},
        {"current folder", {"./dot.txt", "x"}},
        {"empty component", {"a//b.txt", "x"}},
        {"NUL in the name", {std::string("nul\0.txt", 8), "x"}},
        {"just a parent", {"..", "x"}},
        {"bad CRC", {"crc.txt", "checked bytes", 0x12345678u}},
        {"claims far more than it holds", {"long.txt", "short", std::nullopt, 0xffffff00u}},
        {"claims less than it holds", {"cut.txt", "0123456789", std::nullopt, 3u}},
        {"replaces an existing file", {"existing.txt", "new"}},
    };
    for (const Case& c : cases) {
        const std::string target = dir.path() + "/target";
        fs::remove_all(target);
        fs::remove_all(outside);
        fs::create_directories(target);
        fs::create_directories(outside);
        fs::create_directory_symlink(outside, target + "/link");
        writeFile(target + "/existing.txt", "old");
        const QZFSPath archivePath(dir.path() + "/hostile.zip");
        writeFile(archivePath.path,
                  QZZipTest::buildArchive({{"before.txt", "first"}, c.entry, {"folder/after.txt", "last"}}));

        QZTest::LogCapture capture;
        EXPECT_FALSE(QZZipArchive::extractAllFilesFromZip(archivePath, QZFSPath(target))) << c.name;
        EXPECT_TRUE(fs::is_empty(outside)) << c.name;
        EXPECT_FALSE(fs::exists(dir.path() + "/escape.txt")) << c.name;
        EXPECT_EQ(folderContents(target),
                  (std::vector<std::string>{"before.txt", "existing.txt", "folder", "folder/after.txt", "link"}))
            << c.name;
        EXPECT_EQ(readFile(target + "/existing.txt"), "old") << c.name;
        EXPECT_EQ(readFile(target + "/folder/after.txt"), "last") << c.name;
        EXPECT_EQ(capture.lines(TextLevel::Error),
                  std::vector<std::string>{"Error - s: [ZIP] Unable to extract: " + std::string(c.entry.name.c_str())})
            << c.name;
    }
}

TEST(QZZipArchive, ExtractionNeedsAnArchiveAndAnExistingFolder) {
    QZTest::TempDir dir;
    const std::string good = dir.path() + "/good.zip";
    writeFile(good, QZZipTest::buildArchive({{"a.txt", "a"}}));
    writeFile(dir.path() + "/not.zip", "this is not an archive");
    fs::create_directory(dir.path() + "/target");
    struct Case {
        const char* name;
        std::string archive;
        std::string target;
    } cases[] = {
        {"missing archive", dir.path() + "/missing.zip", dir.path() + "/target"},
        {"not an archive", dir.path() + "/not.zip", dir.path() + "/target"},
        {"missing folder", good, dir.path() + "/missing"},
        {"file as folder", good, dir.path() + "/not.zip"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(QZZipArchive::extractAllFilesFromZip(QZFSPath(c.archive), QZFSPath(c.target))) << c.name;
    EXPECT_TRUE(fs::is_empty(dir.path() + "/target"));
}

TEST(QZZipArchive, AFailedWriteFailsTheExtractionAndLeavesNoPartialFile) {
    QZTest::TempDir dir;
    const std::string archivePath = dir.path() + "/big.zip";
    writeFile(archivePath, QZZipTest::buildArchive({{"big.bin", sampleBytes(300'000)}, {"small.txt", "small"}}));
    fs::create_directory(dir.path() + "/target");

    // Files may not grow past 100 KB while extracting: the write fails with EFBIG instead of a signal.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 100'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool extracted =
        QZZipArchive::extractAllFilesFromZip(QZFSPath(archivePath), QZFSPath(dir.path() + "/target"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(extracted);
    EXPECT_EQ(folderContents(dir.path() + "/target"), std::vector<std::string>{"small.txt"});
}
