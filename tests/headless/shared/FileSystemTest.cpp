#include "FileSystem.h"

#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
QZFSPath makeFile(const QZTest::TempDir& dir, const std::string& name, const std::string& content) {
    QZFSPath path = QZFSPath(dir.path()).append(name);
    std::ofstream(path.path, std::ios::binary) << content;
    return path;
}
} // namespace

TEST(FileSystem, ListingLeavesOutDotNames) {
    QZTest::TempDir dir;
    makeFile(dir, ".hidden", "x");
    QZFSPath trace = makeFile(dir, "a.etm", "trace");
    std::vector<FileSystem::directory_entry> entries = FileSystem::directory_iterator(QZFSPath(dir.path()));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path(), trace);
    EXPECT_TRUE(FileSystem::directory_iterator(QZFSPath(dir.path()).append("missing")).empty());
}

TEST(FileSystem, SizeRemoveAndRename) {
    QZTest::TempDir dir;
    QZFSPath from = makeFile(dir, "quoz.latest.etm", "12345");
    QZFSPath to = makeFile(dir, "quoz.earlier.etm", "old");
    EXPECT_EQ(FileSystem::file_size(from), 5u);

    std::error_code error(9, std::generic_category());
    FileSystem::rename(from, to, error);
    EXPECT_EQ(error, std::error_code(0, std::system_category()));
    EXPECT_EQ(FileSystem::file_size(to), 5u) << "an existing target is replaced";
    EXPECT_FALSE(std::filesystem::exists(from.path));

    FileSystem::rename(from, to, error);
    EXPECT_EQ(error, std::error_code(1, std::generic_category()));

    EXPECT_TRUE(FileSystem::remove(to));
    EXPECT_FALSE(FileSystem::remove(to));
    EXPECT_EQ(FileSystem::file_size(to), 0u);
}
