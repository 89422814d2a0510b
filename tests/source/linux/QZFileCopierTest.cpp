#include "QZFileCopier.h"

#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(QZFileCopier, CopiesDataModeTimesAndAttributes) {
    QZTest::TempDir dir;
    const std::string source = dir.path() + "/source", copy = dir.path() + "/copy";
    std::string content(20u << 20, 'a');
    content[12345] = 'b';
    std::ofstream(source, std::ios::binary) << content;
    ::chmod(source.c_str(), 0604);
    const timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    const bool hasAttribute = ::setxattr(source.c_str(), "user.quozel.test", "v1", 2, 0) == 0;

    std::vector<int64_t> reports;
    ASSERT_EQ(QZFileCopier::copy(source, copy,
                                 [&](int64_t copied) {
                                     reports.push_back(copied);
                                     return true;
                                 }),
              0);
    EXPECT_EQ(contentOf(copy), content);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), static_cast<int64_t>(content.size()));
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    struct stat st {};
    ::stat(copy.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(st.st_mtime, 1100000000);
    if (hasAttribute) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(copy.c_str(), "user.quozel.test", value, sizeof value), 2);
        EXPECT_STREQ(value, "v1");
    }
}

TEST(QZFileCopier, FailuresLeaveNoPartialCopy) {
    QZTest::TempDir dir;
    const std::string source = dir.path() + "/source";
    std::ofstream(source, std::ios::binary) << std::string(20u << 20, 'x');
    std::ofstream(dir.path() + "/taken") << "keep";
    struct Case {
        const char* name;
        std::string from, to;
        QZFileCopier::Progress progress;
        int error;
    } cases[] = {
        {"stopped", source, dir.path() + "/stopped", [](int64_t) { return false; }, ECANCELED},
        {"destination exists", source, dir.path() + "/taken", {}, EEXIST},
        {"a folder", dir.path(), dir.path() + "/folder", {}, ENOTSUP},
        {"missing source", dir.path() + "/missing", dir.path() + "/x", {}, ENOENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZFileCopier::copy(c.from, c.to, c.progress), c.error) << c.name;
    EXPECT_FALSE(fs::exists(dir.path() + "/stopped"));
    EXPECT_EQ(contentOf(dir.path() + "/taken"), "keep");
}

TEST(QZFileCopier, MovesNeverReplace) {
    QZTest::TempDir dir;
    std::ofstream(dir.path() + "/a") << "A";
    std::ofstream(dir.path() + "/b") << "B";
    EXPECT_EQ(QZFileCopier::moveNoReplace(dir.path() + "/a", dir.path() + "/b"), EEXIST);
    EXPECT_EQ(contentOf(dir.path() + "/b"), "B");
    EXPECT_EQ(QZFileCopier::moveNoReplace(dir.path() + "/a", dir.path() + "/c"), 0);
    EXPECT_EQ(contentOf(dir.path() + "/c"), "A");
    EXPECT_EQ(QZFileCopier::moveNoReplace(dir.path() + "/a", dir.path() + "/d"), ENOENT);
}
