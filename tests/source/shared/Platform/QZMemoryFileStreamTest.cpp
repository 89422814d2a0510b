#include "QZMemoryFileStream.h"

#include "QZException.h"

#include <gtest/gtest.h>

#include <string>

using Platform::QZFileStreamBase;
using Platform::QZMemoryFileStream;

TEST(QZMemoryFileStream, SeeksLandInsideTheBufferAndReadsStopAtItsEnd) {
    struct Case {
        const char* name;
        int64_t offset;
        QZFileStreamBase::SeekType type;
        uint64_t position; // after the seek, from position 2
        std::string read;  // reading 4 bytes from there
    } cases[] = {
        {"from the start", 1, QZFileStreamBase::Begin, 1, "bcde"},
        {"from here", 2, QZFileStreamBase::Current, 4, "ef"},
        {"back from the end", -3, QZFileStreamBase::End, 3, "def"},
        {"the end", 0, QZFileStreamBase::End, 6, ""},
        {"past the end", 10, QZFileStreamBase::Begin, 6, ""},
        {"before the start", -5, QZFileStreamBase::Current, 6, ""},
    };
    for (const Case& c : cases) {
        QZMemoryFileStream stream(QZFSPath("entry.txt"), {'a', 'b', 'c', 'd', 'e', 'f'});
        uint64_t got = 99;
        ASSERT_TRUE(stream.read(nullptr, 2, &got));
        EXPECT_EQ(got, 2u) << c.name;
        EXPECT_EQ(stream.seek(c.offset, c.type), 0) << c.name;
        EXPECT_EQ(stream.getCurrentPosition(), c.position) << c.name;
        std::string bytes(4, '\0');
        ASSERT_TRUE(stream.read(bytes.data(), bytes.size(), &got)) << c.name;
        bytes.resize(got);
        EXPECT_EQ(bytes, c.read) << c.name;
    }
}

TEST(QZMemoryFileStream, IsReadOnlyAndNamedByItsPath) {
    QZMemoryFileStream stream(QZFSPath("dir/entry.txt"), {'x'});
    EXPECT_EQ(stream.getSize(), 1u);
    EXPECT_EQ(stream.getFileName().path, "dir/entry.txt");
    EXPECT_FALSE(stream.isWriteable());
    try {
        stream.write("y", 1);
        FAIL() << "a write was accepted";
    } catch (const Platform::QZException& e) {
        EXPECT_EQ(e.getMessage(), "QZMemoryFileStream does not support writes.");
        EXPECT_EQ(static_cast<int>(e.getErrorCode()), 1);
    }
}
