#include "QZFileStream.h"

#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

std::string readAll(Platform::QZFileStreamBase& stream, uint64_t chunk) {
    std::string text;
    std::string buffer(chunk, '\0');
    uint64_t got = 0;
    while (stream.read(buffer.data(), chunk, &got) && got > 0)
        text.append(buffer, 0, got);
    return text;
}

} // namespace

TEST(QZFileStream, WritesThenReadsBack) {
    QZTest::TempDir dir;
    QZFSPath path(dir.path() + "/data");
    {
        Platform::QZFileStream out;
        ASSERT_TRUE(out.openFile(path, "w", 0));
        EXPECT_TRUE(out.isWriteable());
        EXPECT_TRUE(out.write("0123456789", 10));
        EXPECT_EQ(out.getCurrentPosition(), 10u);
        EXPECT_EQ(out.getFileName(), path);
    }
    Platform::QZFileStream in;
    ASSERT_TRUE(in.openFile(path, "r", 3));
    EXPECT_FALSE(in.isWriteable());
    EXPECT_FALSE(in.write("x", 1)) << "a reading stream does not write";
    EXPECT_EQ(in.getSize(), 10u);
    EXPECT_EQ(in.getCurrentPosition(), 3u);
    EXPECT_EQ(readAll(in, 4), "3456789");

    uint64_t got = 99;
    char byte;
    EXPECT_TRUE(in.read(&byte, 1, &got));
    EXPECT_EQ(got, 0u) << "0 bytes at the end";

    struct Case {
        int64_t offset;
        Platform::QZFileStreamBase::SeekType type;
        uint64_t position;
    } seeks[] = {
        {2, Platform::QZFileStreamBase::Begin, 2},
        {3, Platform::QZFileStreamBase::Current, 5},
        {-1, Platform::QZFileStreamBase::End, 9},
    };
    for (const Case& c : seeks) {
        EXPECT_EQ(in.seek(c.offset, c.type), 0);
        EXPECT_EQ(in.getCurrentPosition(), c.position);
    }
    EXPECT_EQ(readAll(in, 100), "9");
    EXPECT_NE(in.seek(-100, Platform::QZFileStreamBase::Begin), 0);

    in.close();
    EXPECT_FALSE(in.isOpen());
    EXPECT_EQ(in.getSize(), 0u);
    EXPECT_FALSE(in.read(&byte, 1, &got));
}

TEST(QZFileStream, OpenFailures) {
    QZTest::TempDir dir;
    Platform::QZFileStream stream;
    EXPECT_FALSE(stream.openFile(QZFSPath(dir.path() + "/missing"), "r", 0));
    EXPECT_EQ(stream.status(), -ENOENT);
    EXPECT_FALSE(stream.openFile(QZFSPath(dir.path() + "/new"), "a", 0)) << "unknown mode";
    EXPECT_FALSE(stream.openFile(QZFSPath(dir.path() + "/no/such/folder"), "w", 0));
    EXPECT_FALSE(stream.isOpen());
}
