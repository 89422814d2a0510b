#include "QZFSPath.h"
#include "QZTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(QZFSPath, TextOperations) {
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
        const char* condensed;
    } cases[] = {
        {"/photos/2024/IMG_1.JPG", "IMG_1.JPG", "IMG_1", ".../2024/IMG_1.JPG"},
        {"/a.tar.gz", "a.tar.gz", "a.tar", "/a.tar.gz"},
        {"relative", "relative", "relative", "relative"},
        {"/x/y/.hidden", ".hidden", ".hidden", ".../y/.hidden"},
    };
    for (const Case& c : cases) {
        QZFSPath p(c.path);
        EXPECT_EQ(p.getName(), c.name) << c.path;
        EXPECT_EQ(p.getFilenameNoExt(), c.stem) << c.path;
        EXPECT_EQ(p.toCondensedString(), c.condensed) << c.path;
    }
    EXPECT_EQ(QZFSPath("/a/").append("/b").path, "/a/b");
    EXPECT_EQ(QZFSPath("/a").append("b").path, "/a/b");
    EXPECT_EQ(QZFSPath().append("b").path, "b");
    EXPECT_TRUE(QZFSPath("/a/b").isPrefixedWith(QZFSPath("/a")));
    EXPECT_TRUE(QZFSPath("/a/b").isPrefixedWith(QZFSPath()));
    EXPECT_FALSE(QZFSPath("/a").isPrefixedWith(QZFSPath("/a/b")));
}

TEST(QZFSPath, FileOperations) {
    QZTest::TempDir dir;
    QZFSPath file = QZFSPath(dir.path()).append("f.bin");
    std::ofstream(file.path) << "12345";
    EXPECT_EQ(file.getFileSize(), 5u);

    QZFSPath other = QZFSPath(dir.path()).append("g.bin");
    std::ofstream(other.path) << "x";
    EXPECT_FALSE(file.renameTo(other, false)) << "an existing destination is kept unless replacing";
    EXPECT_TRUE(file.renameTo(other, true));
    EXPECT_EQ(other.getFileSize(), 5u);

    EXPECT_TRUE(other.deleteFile(true));
    EXPECT_FALSE(other.deleteFile(true));
    EXPECT_TRUE(other.deleteFile(false));
    EXPECT_EQ(other.getFileSize(), 0u);
}
