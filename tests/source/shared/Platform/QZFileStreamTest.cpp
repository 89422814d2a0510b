#include "QZFileStream.h"

#include "QZException.h"
#include "QZHash.h"
#include "QZInputStream.h"
#include "QZMemoryFileStream.h"
#include "QZPlatformBase.h"
#include "QZProgress.h"
#include "QZStringOutputStream.h"
#include "QZTempFileStream.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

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

TEST(QZFileStream, LocksThePathAndTheFile) {
    QZTest::TempDir dir;
    QZFSPath path(dir.path() + "/locked");
    {
        Platform::QZFileStream writer;
        ASSERT_TRUE(writer.openFile(path, "w", 0, false, true));
        EXPECT_EQ(Platform::get()->debugGetLocks().at(path.path).exclusiveCount, 1);
        Platform::QZFileStream reader;
        EXPECT_FALSE(reader.openFile(path, "r", 0, false, false)) << "the system lock of the writer refuses";
        EXPECT_EQ(reader.status(), -EWOULDBLOCK);
        EXPECT_TRUE(writer.write("abc", 3));
    }
    EXPECT_TRUE(Platform::get()->debugGetLocks().empty()) << "destruction releases the path lock";
    {
        Platform::QZFileStream first;
        Platform::QZFileStream second;
        ASSERT_TRUE(first.openRead(path, 1, false, true));
        ASSERT_TRUE(second.openRead(path, 0, false, true)) << "readers share";
        EXPECT_EQ(Platform::get()->debugGetLocks().at(path.path).sharedCount, 2);
        EXPECT_EQ(readAll(first, 8), "bc");
        second.unlock();
        EXPECT_EQ(Platform::get()->debugGetLocks().at(path.path).sharedCount, 1);
    }
    Platform::QZFileStream failing;
    EXPECT_FALSE(failing.openFile(QZFSPath(dir.path() + "/none/x"), "r+", 0, false, true));
    EXPECT_TRUE(Platform::get()->debugGetLocks().empty()) << "a failed open gives its path lock back";

    Platform::QZFileStream update;
    ASSERT_TRUE(update.openReadWrite(path, 1, false));
    EXPECT_TRUE(update.write("X", 1));
    update.close();
    std::ifstream in(path.path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "aXc") << "r+ keeps the content";
}

TEST(QZFileStream, LightStreams) {
    Platform::QZMemoryFileStream memory(QZFSPath("/m"), {'a', 'b', 'c', 'd'});
    struct Case {
        int64_t offset;
        Platform::QZFileStreamBase::SeekType type;
        uint64_t position;
    } seeks[] = {
        {0, Platform::QZFileStreamBase::End, 4},      {10, Platform::QZFileStreamBase::Begin, 4},
        {1, Platform::QZFileStreamBase::Begin, 1},    {2, Platform::QZFileStreamBase::Current, 3},
        {-9, Platform::QZFileStreamBase::Current, 4},
    };
    for (const Case& c : seeks) {
        EXPECT_EQ(memory.seek(c.offset, c.type), 0);
        EXPECT_EQ(memory.getCurrentPosition(), c.position) << c.offset;
    }
    uint64_t got = 9;
    char byte;
    EXPECT_TRUE(memory.read(&byte, 1, &got));
    EXPECT_EQ(got, 0u);
    memory.seek(1, Platform::QZFileStreamBase::Begin);
    EXPECT_EQ(readAll(memory, 2), "bcd");
    EXPECT_THROW(memory.write("x", 1), Platform::QZException);

    Platform::QZStringOutputStream text(QZFSPath("/s"));
    EXPECT_TRUE(text.write("abc", 3));
    EXPECT_EQ(text.seek(-3, Platform::QZFileStreamBase::Current), 0);
    EXPECT_TRUE(text.write("de", 2));
    EXPECT_EQ(text.getSize(), 5u);
    EXPECT_EQ(text.getCurrentPosition(), 5u);
    EXPECT_THROW(text.read(&byte, 1, &got), Platform::QZException);
    EXPECT_EQ(text.takeText(), "abcde");

    std::istringstream source("0123456789");
    Platform::QZInputStream input(QZFSPath("/i"), source);
    input.seek(4, Platform::QZFileStreamBase::Begin);
    EXPECT_EQ(input.getSize(), 10u);
    EXPECT_EQ(input.getCurrentPosition(), 4u);
    EXPECT_EQ(readAll(input, 4), "456789");
    EXPECT_THROW(input.write("x", 1), Platform::QZException);
}

TEST(QZFileStream, CopyToStreamHashesLikeOpenSSL) {
    for (size_t size : {size_t(0), size_t(1), size_t(65536), size_t(200001)}) {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
        unsigned char expected[SHA_DIGEST_LENGTH];
        SHA1(bytes.data(), bytes.size(), expected);

        Platform::QZMemoryFileStream source(QZFSPath("/m"), bytes);
        Platform::QZStringOutputStream destination(QZFSPath("/d"));
        QZHash hash;
        auto progress = std::make_shared<QZProgress>(QZString("copy"), size);
        ASSERT_TRUE(source.copyToStream(destination, pplx::cancellation_token::none(), &hash, progress.get())) << size;
        EXPECT_EQ(progress->completedUnitCount(), size);
        EXPECT_EQ(hash, QZHash(expected)) << size;
        EXPECT_EQ(hash.empty(), false) << size;
        EXPECT_EQ(destination.takeText(), std::string(bytes.begin(), bytes.end())) << size;
    }

    std::vector<unsigned char> big(3 * 65536, 'x');
    Platform::QZMemoryFileStream source(QZFSPath("/m"), big);
    Platform::QZStringOutputStream destination(QZFSPath("/d"));
    pplx::cancellation_token_source cancel;
    cancel.cancel();
    QZHash hash;
    auto progress = std::make_shared<QZProgress>(QZString("copy"), big.size());
    EXPECT_FALSE(source.copyToStream(destination, cancel.get_token(), &hash, progress.get()));
    EXPECT_EQ(destination.getSize(), 65536u) << "one chunk is written before the cancellation is seen";
    EXPECT_EQ(progress->completedUnitCount(), 65536u) << "the progress counts what was written";
    EXPECT_TRUE(hash.empty());
}

TEST(QZFileStream, TempFileStreamDeletesItsFile) {
    QZTest::TempDir dir;
    QZFSPath path(dir.path() + "/scratch");
    {
        Platform::QZTempFileStream temp;
        ASSERT_TRUE(temp.openFile(path, "w", 0, false, true));
        EXPECT_TRUE(temp.write("abc", 3));
        EXPECT_TRUE(path.exists());
    }
    EXPECT_FALSE(path.exists());
    EXPECT_TRUE(Platform::get()->debugGetLocks().empty());
}
