#include "QZPlatformBase.h"

#include "QZAsyncWorkItemQueue.h"
#include "QZPlatform_Linux.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"
#include "QZThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

TEST(QZPlatformBase, BytesToReadableFormat) {
    struct Case {
        unsigned long long bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1,023 B"},
        {1024, "1 KB"},
        {1048575, "1,023 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {(1ull << 30) * 9 / 4, "2.25 GB"},
        {1ull << 40, "1.000 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesToReadableFormat(c.bytes), c.text) << c.bytes;
}

TEST(QZPlatformBase, ComputeHashMatchesKnownDigest) {
    unsigned char digest[20];
    ASSERT_TRUE(Platform::get()->computeHash("abc", 3, digest));
    const unsigned char expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                        0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    EXPECT_EQ(0, memcmp(digest, expected, 20));
}

TEST(QZPlatformBase, BugcheckLogsAndMarksTheCrashReport) {
    auto* prefs = Platform::get()->prefs();
    QZTest::LogCapture capture;
    Platform::get()->bugcheck("file.cpp", 12, "bad state");
    auto errors = capture.lines(QZInstrumentation::TextLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad state"), std::string::npos);
    EXPECT_TRUE(prefs->uploadCatalogWithCrashReport.get());
    EXPECT_EQ(prefs->crashReportDescription.get(), "bad state");
    prefs->uploadCatalogWithCrashReport.set(false);
}

namespace {

// A stream over bytes in memory that counts reads, can fail a read and can raise a cancel flag after a read.
class ScriptedStream : public Platform::QZFileStreamBase {
public:
    explicit ScriptedStream(std::string bytes) : bytes_(std::move(bytes)) {}

    uint64_t getSize() override { return bytes_.size(); }
    bool read(void* buffer, uint64_t count, uint64_t* gotCount) override {
        ++reads;
        if (reads == failingRead)
            return false;
        uint64_t n = std::min<uint64_t>(count, bytes_.size() - position_);
        memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        *gotCount = n;
        if (cancelAfterRead == reads)
            cancel->store(true);
        return true;
    }
    bool write(const void*, uint64_t) override { return false; }
    void close() override {}
    int seek(int64_t, SeekType) override { return -1; }
    uint64_t getCurrentPosition() override { return position_; }
    bool isWriteable() override { return false; }
    void flush() override {}

    int reads = 0;
    int failingRead = 0;     // 1-based read that fails; 0 for none
    int cancelAfterRead = 0; // 1-based read after which `cancel` is raised; 0 for never
    std::atomic<bool>* cancel = nullptr;

private:
    std::string bytes_;
    uint64_t position_ = 0;
};

std::string hexOf(const unsigned char* digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 15];
    }
    return text;
}

} // namespace

TEST(QZPlatformBase, ComputeHashOfStreamReadsIn256KiBChunks) {
    const std::string million(1000000, 'a');
    struct Case {
        std::string bytes;
        int reads; // chunks of 262,144 bytes plus the read that delivers nothing
        const char* hex;
    } cases[] = {
        {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", 2, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {std::string(262144, 'a'), 2, nullptr},
        {million, 5, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        ScriptedStream stream(c.bytes);
        unsigned char digest[20];
        ASSERT_TRUE(Platform::get()->computeHashOfStream(stream, digest, nullptr)) << c.bytes.size();
        EXPECT_EQ(stream.reads, c.reads) << c.bytes.size();
        unsigned char whole[20];
        ASSERT_TRUE(Platform::get()->computeHash(c.bytes.data(), c.bytes.size(), whole));
        EXPECT_EQ(hexOf(digest), hexOf(whole)) << c.bytes.size();
        if (c.hex) {
            EXPECT_EQ(hexOf(digest), c.hex);
        }
    }
}

TEST(QZPlatformBase, ComputeHashOfStreamFailures) {
    const std::string bytes(600000, 'x');
    unsigned char digest[20];
    std::atomic<bool> cancel{true};
    {
        ScriptedStream stream(bytes);
        EXPECT_FALSE(Platform::get()->computeHashOfStream(stream, digest, &cancel)) << "cancelled before a read";
        EXPECT_EQ(stream.reads, 0);
    }
    {
        cancel = false;
        ScriptedStream stream(bytes);
        stream.cancel = &cancel;
        stream.cancelAfterRead = 1;
        EXPECT_FALSE(Platform::get()->computeHashOfStream(stream, digest, &cancel)) << "cancelled between reads";
        EXPECT_EQ(stream.reads, 1);
    }
    {
        ScriptedStream stream(bytes);
        stream.failingRead = 2;
        EXPECT_FALSE(Platform::get()->computeHashOfStream(stream, digest, nullptr)) << "a failed read";
    }
}

TEST(QZPlatformBase, HashesAFileThroughItsReaderStream) {
    QZTest::TempDir dir;
    std::string content;
    for (int i = 0; i < 300000; ++i)
        content.push_back(static_cast<char>(i % 253));
    QZFSPath path(dir.path() + "/file");
    {
        std::FILE* file = std::fopen(path.path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    auto stream = Platform::get()->openFileReaderStreamPtr(path, 0, true, nullptr, false, true);
    ASSERT_NE(stream, nullptr);
    unsigned char fromFile[20], fromMemory[20];
    ASSERT_TRUE(Platform::get()->computeHashOfStream(*stream, fromFile, nullptr));
    ASSERT_TRUE(Platform::get()->computeHash(content.data(), content.size(), fromMemory));
    EXPECT_EQ(hexOf(fromFile), hexOf(fromMemory));

    auto tail = Platform::get()->openFileReaderStreamPtr(path, 299990, true, nullptr, false, true);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->getCurrentPosition(), 299990u) << "opened at the offset";
}

TEST(QZPlatformBase, OpenFileReaderStreamGivesNullWithoutContent) {
    QZTest::TempDir dir;
    QZFSPath empty(dir.path() + "/empty");
    std::fclose(std::fopen(empty.path.c_str(), "wb"));
    bool wasEmpty = false;
    EXPECT_EQ(Platform::get()->openFileReaderStreamPtr(empty, 0, true, &wasEmpty, false, true), nullptr);
    EXPECT_TRUE(wasEmpty);

    wasEmpty = false;
    EXPECT_EQ(
        Platform::get()->openFileReaderStreamPtr(QZFSPath(dir.path() + "/missing"), 0, true, &wasEmpty, false, true),
        nullptr);
    EXPECT_FALSE(wasEmpty);
    EXPECT_EQ(Platform::get()->openFileReaderStreamPtr(QZFSPath(), 0, true, nullptr, false, true), nullptr);
}

TEST(QZPlatformBase, SecondaryMainThreadItemsGoToTheInstalledQueueOrAreDropped) {
    struct Flagged : QZAsyncWorkItem {
        Flagged(bool& ran, bool& destroyed) : QZAsyncWorkItem(SourceLocation()), ran(ran), destroyed(destroyed) {}
        ~Flagged() override { destroyed = true; }
        bool execute() override { return ran = true; }
        bool& ran;
        bool& destroyed;
    };
    Platform::QZPlatformBase* platform = Platform::get();
    bool ran = false, destroyed = false;
    platform->setMainThreadSecondaryQueue(nullptr);
    platform->addMainThreadSecondaryWorkItem(new Flagged(ran, destroyed), false);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ran);

    QZAsyncWorkItemQueue queue;
    platform->setMainThreadSecondaryQueue(&queue);
    ran = destroyed = false;
    platform->addMainThreadSecondaryWorkItem(new Flagged(ran, destroyed), false);
    platform->setMainThreadSecondaryQueue(nullptr);
    EXPECT_EQ(queue.size(), 1u);
    queue.processWorkItems(0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(destroyed);
}

TEST(QZPlatformBase, UIWorkerThreadStartsOnceAndShutsDown) {
    Platform::QZPlatform_Linux platform;
    EXPECT_EQ(platform.getUIWorkerThread(), nullptr);
    platform.startUIWorkerThread();
    QZThread* worker = platform.getUIWorkerThread();
    ASSERT_NE(worker, nullptr);
    platform.startUIWorkerThread();
    EXPECT_EQ(platform.getUIWorkerThread(), worker);
    platform.shutdownUIWorkerThread();
    EXPECT_EQ(platform.getUIWorkerThread(), nullptr);
}

namespace {

// The pseudo id a new thread of `type` is given.
int pseudoIdOfNewThread(QZThreadType type) {
    int id = 0;
    std::thread([&] {
        Platform::setThreadType(type);
        id = Platform::getPseudoThreadId();
    }).join();
    return id;
}

} // namespace

TEST(QZPlatformBase, PseudoThreadIdsCountPerThreadType) {
    // A type no thread of this process has used yet: its first nine threads are numbered t×10 … t×10+8.
    int type = 30;
    while (type < 90 && pseudoIdOfNewThread(static_cast<QZThreadType>(type)) != type * 10)
        ++type;
    ASSERT_LT(type, 90) << "no unused thread type left";
    const auto rare = static_cast<QZThreadType>(type);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(pseudoIdOfNewThread(rare), type * 10 + i);
    EXPECT_GE(pseudoIdOfNewThread(rare), 2000) << "the tenth moves to the shared counter";
    EXPECT_GE(pseudoIdOfNewThread(QZThreadType::Unassigned), 2000);
    EXPECT_GE(pseudoIdOfNewThread(static_cast<QZThreadType>(-4)), 2000) << "out-of-range types count as none";

    // New threads count far past ten.
    int first = pseudoIdOfNewThread(QZThreadType::NewThread);
    EXPECT_GE(first, 1000);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(pseudoIdOfNewThread(QZThreadType::NewThread), first + i);
    EXPECT_LT(first + 11, 2000);

    std::thread([rare] {
        Platform::setThreadType(rare);
        int before = Platform::getPseudoThreadId();
        EXPECT_EQ(Platform::getPseudoThreadId(), before) << "fixed once given";
        Platform::get()->onThreadExited();
        EXPECT_EQ(Platform::getThreadType(), QZThreadType::Unassigned);
        EXPECT_NE(Platform::getPseudoThreadId(), before) << "a thread that exited its role gets a new id";
    }).join();
}

TEST(QZPlatformBase, ThreadLocalRecordsAreMadeOnFirstUseAndCountedUpTo255) {
    Platform::QZPlatformBase* platform = Platform::get();
    std::thread([platform] {
        Platform::QZPlatformBase::ThreadLocalData* record = platform->getTLS();
        EXPECT_EQ(platform->getTLS(), record);
        platform->setCurrentThreadName("A thread with a long name");
        EXPECT_EQ(record->threadName, "A thread with a long name");
        const uint8_t index = record->index;
        EXPECT_GE(index, 1);
        platform->freeTLS();
        EXPECT_EQ(platform->getTLS()->threadName, "") << "a fresh record";
        for (int i = 0; i < 300; ++i) {
            platform->freeTLS();
            platform->getTLS();
        }
        EXPECT_EQ(platform->getTLS()->index, 255);
        platform->clearThreadLocals();
    }).join();
}

TEST(QZPlatformBase, AsyncHandlesAreNeverNullAndNeverRepeat) {
    std::set<Platform::_QZAsyncHandle*> seen;
    for (int i = 0; i < 1000; ++i) {
        Platform::_QZAsyncHandle* handle = Platform::QZPlatformBase::getNextAsyncHandle();
        EXPECT_NE(handle, nullptr);
        EXPECT_TRUE(seen.insert(handle).second);
    }
}
