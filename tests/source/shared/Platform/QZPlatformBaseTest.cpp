#include "QZPlatformBase.h"

#include "QZAppServiceCallbacks.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZEnvironment.h"
#include "QZInstrumentation_base.h"
#include "QZPlatform_OSX.h"
#include "QZPreferences.h"
#include "QZSCM.h"
#include "QZTestSupport.h"
#include "QZThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <set>
#include <thread>
#include <vector>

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
    void unlock() override {}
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

namespace {

using namespace std::chrono_literals;
constexpr auto kHangGuard = 10s;

// A platform of its own for each test, with its preferences in memory; not the registered one.
class PlatformBaseTest : public ::testing::Test {
protected:
    Platform::QZPlatform_OSX platform{Platform::QZPlatform_OSX::Storage::inMemory()};
};

// Records whether it ran and whether it was destroyed.
struct FlaggedItem : QZAsyncWorkItem {
    FlaggedItem(bool& ran, bool& destroyed) : QZAsyncWorkItem(SourceLocation()), ran(ran), destroyed(destroyed) {}
    ~FlaggedItem() override { destroyed = true; }
    bool execute() override { return ran = true; }
    bool& ran;
    bool& destroyed;
};

// Runs until released; tells when it started.
struct BlockingItem : QZAsyncWorkItem {
    BlockingItem(std::promise<void>& started, std::shared_future<void> release)
        : QZAsyncWorkItem(SourceLocation()), started(started), release(std::move(release)) {}
    bool execute() override {
        started.set_value();
        release.wait_for(kHangGuard);
        return true;
    }
    std::promise<void>& started;
    std::shared_future<void> release;
};

// The application service in safe mode or not.
class SafeModeService : public QZAppServiceCallbacks {
public:
    explicit SafeModeService(bool on) : on_(on) { QZEnvironment::setAppService(this); }
    ~SafeModeService() override { QZEnvironment::setAppService(nullptr); }
    bool isSafeModeOn() override { return on_; }

private:
    bool on_;
};

} // namespace

TEST_F(PlatformBaseTest, MainThreadItemsWithoutAQueueAreDestroyed) {
    for (bool secondary : {false, true}) {
        bool ran = false, destroyed = false;
        auto* item = new FlaggedItem(ran, destroyed);
        Platform::_QZAsyncHandle* handle =
            secondary ? platform.addMainThreadSecondaryWorkItem(item, false) : platform.addMainThreadWorkItem(item);
        EXPECT_EQ(handle, nullptr) << secondary;
        EXPECT_TRUE(destroyed) << secondary;
        EXPECT_FALSE(ran) << secondary;
    }
}

TEST_F(PlatformBaseTest, InstallingThePrimaryQueueMakesTheCallerTheMainThread) {
    QZAsyncWorkItemQueue queue;
    std::thread([&] {
        platform.setMainThreadQueue(&queue);
        EXPECT_EQ(platform.getMainThreadId(), platform.getCurrentThreadId());
        EXPECT_TRUE(platform.isMainThread());
        EXPECT_EQ(Platform::getThreadType(), QZThreadType::Main);
        EXPECT_EQ(platform.getTLS()->threadName, "Main Thread");
        EXPECT_EQ(Platform::currentThreadName(), "Main Thread");
        platform.clearThreadLocals();
    }).join();
    EXPECT_FALSE(platform.isMainThread());
    platform.setMainThreadQueue(nullptr);
}

TEST_F(PlatformBaseTest, MainThreadItemsAreQueuedAndDetachedFromTheirThread) {
    QZAsyncWorkItemQueue primary, secondary;
    platform.setMainThreadQueue(&primary);
    platform.setMainThreadSecondaryQueue(&secondary);
    QZThread owner(QZThreadType::Test, "Owner");

    bool ran = false, destroyed = false;
    auto* item = new FlaggedItem(ran, destroyed);
    item->setOwnerThread(&owner);
    Platform::_QZAsyncHandle* handle = platform.addMainThreadWorkItem(item);
    EXPECT_EQ(handle, item->getHandle());
    EXPECT_EQ(item->getOwnerThread(), nullptr) << "detached from the thread that ran it";
    EXPECT_EQ(primary.size(), 1u);
    primary.processWorkItems(0);
    EXPECT_TRUE(ran && destroyed);

    bool ran2 = false, destroyed2 = false;
    auto* held = new FlaggedItem(ran2, destroyed2);
    EXPECT_EQ(platform.addMainThreadSecondaryWorkItem(held, true), held->getHandle());
    EXPECT_EQ(secondary.size(), 0u) << "held back for the next pass";
    secondary.mergeNextTickQueue();
    EXPECT_EQ(secondary.size(), 1u);
    platform.setMainThreadQueue(nullptr);
    platform.setMainThreadSecondaryQueue(nullptr);
    secondary.clear();
}

TEST_F(PlatformBaseTest, CancellingOnlyLooksAtTheSecondaryQueueWhenAsked) {
    QZAsyncWorkItemQueue primary, secondary;
    platform.setMainThreadQueue(&primary);
    platform.setMainThreadSecondaryQueue(&secondary);
    bool ran = false, destroyed = false;
    Platform::_QZAsyncHandle* handle = platform.addMainThreadSecondaryWorkItem(new FlaggedItem(ran, destroyed), false);
    EXPECT_FALSE(platform.cancelMainThreadWorkItem(handle, false));
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(platform.cancelMainThreadWorkItem(handle, true));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ran);

    bool ran2 = false, destroyed2 = false;
    Platform::_QZAsyncHandle* primaryHandle = platform.addMainThreadWorkItem(new FlaggedItem(ran2, destroyed2));
    EXPECT_TRUE(platform.cancelMainThreadWorkItem(primaryHandle, false));
    EXPECT_TRUE(destroyed2);
    EXPECT_FALSE(platform.cancelMainThreadWorkItem(primaryHandle, true)) << "already gone";
    platform.setMainThreadQueue(nullptr);
    platform.setMainThreadSecondaryQueue(nullptr);
}

TEST_F(PlatformBaseTest, InitStartsTheUIWorkerAndStopEndsIt) {
    EXPECT_EQ(platform.getUIWorkerThread(), nullptr);
    ASSERT_TRUE(platform.init());
    QZThread* worker = platform.getUIWorkerThread();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->getName(), "UI WorkerThread");
    EXPECT_EQ(worker->getThreadType(), QZThreadType::UIWorker);
    EXPECT_EQ(platform.stop(QZServiceControl::Params()), 0);
    EXPECT_EQ(platform.getUIWorkerThread(), nullptr);
}

TEST_F(PlatformBaseTest, ThreadsStartingTheUIWorkerTogetherStartOne) {
    constexpr int kThreads = 8;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            start.wait();
            platform.startUIWorkerThread();
        });
    go.set_value();
    for (std::thread& t : threads)
        t.join();
    QZThread* worker = platform.getUIWorkerThread();
    ASSERT_NE(worker, nullptr);
    platform.startUIWorkerThread();
    EXPECT_EQ(platform.getUIWorkerThread(), worker);
    platform.shutdownUIWorkerThread();
    EXPECT_EQ(platform.getUIWorkerThread(), nullptr);
}

TEST_F(PlatformBaseTest, CancellingAUIWorkerItemTriesTheWorkerThenThePrimaryQueue) {
    bool ran = false, destroyed = false;
    EXPECT_FALSE(platform.cancelUIWorkerItem(reinterpret_cast<Platform::_QZAsyncHandle*>(1))) << "neither exists";

    platform.startUIWorkerThread();
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    QZThread* worker = platform.getUIWorkerThread();
    worker->getQueue().addWorkItem(new BlockingItem(started, released));
    ASSERT_EQ(started.get_future().wait_for(kHangGuard), std::future_status::ready);
    auto* waiting = new FlaggedItem(ran, destroyed);
    Platform::_QZAsyncHandle* handle = worker->getQueue().addWorkItem(waiting);
    EXPECT_TRUE(platform.cancelUIWorkerItem(handle));
    EXPECT_TRUE(destroyed);
    release.set_value();

    QZAsyncWorkItemQueue primary;
    platform.setMainThreadQueue(&primary);
    bool ran2 = false, destroyed2 = false;
    Platform::_QZAsyncHandle* onMain = platform.addMainThreadWorkItem(new FlaggedItem(ran2, destroyed2));
    EXPECT_TRUE(platform.cancelUIWorkerItem(onMain));
    EXPECT_TRUE(destroyed2);
    EXPECT_FALSE(ran || ran2);
    platform.setMainThreadQueue(nullptr);
    platform.shutdownUIWorkerThread();
}

TEST_F(PlatformBaseTest, InitAddsTheDeletionWhitelistPreferenceAsItIs) {
    const std::set<std::string> names = platform.getDeletionWhitelistNames();
    const std::set<std::string> endings = platform.getDeletionWhitelistEndings();
    EXPECT_EQ(names.size(), 9u);
    EXPECT_TRUE(names.count("thumbs.db") && names.count("._.ds_store") && names.count("album.ofa"));
    EXPECT_EQ(endings, (std::set<std::string>{".quozelbak", ".xmp"}));

    platform.prefs()->fileDeletionWhitelist.set(".Tmp,Notes.TXT");
    ASSERT_TRUE(platform.init());
    platform.shutdownUIWorkerThread();
    std::set<std::string> expectedNames = names, expectedEndings = endings;
    expectedNames.insert("Notes.TXT");
    expectedEndings.insert(".Tmp");
    EXPECT_EQ(platform.getDeletionWhitelistNames(), expectedNames) << "capital letters kept";
    EXPECT_EQ(platform.getDeletionWhitelistEndings(), expectedEndings);

    Platform::QZPlatform_OSX fresh{Platform::QZPlatform_OSX::Storage::inMemory()};
    ASSERT_TRUE(fresh.init());
    fresh.shutdownUIWorkerThread();
    EXPECT_EQ(fresh.getDeletionWhitelistNames(), names) << "an empty preference changes nothing";
    EXPECT_EQ(fresh.getDeletionWhitelistEndings(), endings);
}

TEST_F(PlatformBaseTest, CommandLineFacts) {
    std::list<std::string> args{"--nosync", "-Trace"};
    platform.setCommandLineArgs(args);
    EXPECT_TRUE(args.empty()) << "taken over";
    EXPECT_EQ(platform.getCommandLineArgs(), (std::list<std::string>{"--nosync", "-Trace"}));
    struct Case {
        const char* word;
        bool kept;
    } cases[] = {{"--nosync", true}, {"-Trace", true}, {"-trace", false}, {"--NOSYNC", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform.hasCommandLineArg(c.word), c.kept) << c.word;

    EXPECT_FALSE(platform.getSkipDialogs());
    platform.setSkipDialogs(true);
    EXPECT_TRUE(platform.getSkipDialogs());
    EXPECT_FALSE(platform.getShouldStartHidden());
    platform.setShouldStartHidden(true);
    EXPECT_TRUE(platform.getShouldStartHidden());
    EXPECT_STREQ(Platform::QZPlatformBase::getOS(), "OSX");
    EXPECT_EQ(platform.getBuildNumber(), 7904);
    EXPECT_EQ(platform.getQuozelFolderName(), "Quozel");
}

TEST(QZPlatformBase, ClocksMoveForward) {
    const double before = Platform::QZPlatformBase::currentTime();
    const auto uptime = Platform::QZPlatformBase::getUptime();
    EXPECT_GT(uptime.count(), 0);
    EXPECT_EQ(uptime.count() % 1000, 0) << "whole microseconds";
    EXPECT_GE(Platform::QZPlatformBase::currentTime(), before);
    EXPECT_GE(Platform::QZPlatformBase::getUptime(), uptime);
}

namespace {

// Sets the trace level for a test and puts the old one back.
class TraceLevel {
public:
    explicit TraceLevel(int level) : saved_(QZInstrumentation_base::_etmLevel.exchange(level)) {}
    ~TraceLevel() { QZInstrumentation_base::_etmLevel.store(saved_); }

private:
    int saved_;
};

} // namespace

TEST_F(PlatformBaseTest, BugcheckStopsTheTraceAndMarksTheCrashReportOutsideSafeMode) {
    struct Case {
        bool safeMode;
        int levelAfter;
        bool marked;
    } cases[] = {{false, 0, true}, {true, 2, false}};
    auto* prefs = platform.prefs();
    for (const Case& c : cases) {
        prefs->uploadCatalogWithCrashReport.set(false);
        prefs->crashReportDescription.set("");
        SafeModeService service(c.safeMode);
        TraceLevel level(2);
        QZTest::LogCapture capture;
        platform.bugcheck("file.cpp", 12, "bad state");
        auto errors = capture.lines(QZInstrumentation::TextLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.safeMode;
        EXPECT_NE(errors[0].find("bad state"), std::string::npos);
        EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), c.levelAfter) << c.safeMode;
        EXPECT_EQ(prefs->uploadCatalogWithCrashReport.get(), c.marked) << c.safeMode;
        EXPECT_EQ(prefs->crashReportDescription.get(), c.marked ? "bad state" : "") << c.safeMode;
    }
}

TEST_F(PlatformBaseTest, TaskBugcheckReturnsInSafeModeAndCrashesOtherwise) {
    {
        SafeModeService service(true);
        TraceLevel level(2);
        platform.bugcheck("file.cpp", 3, "context.cpp", 9, "task failed");
        EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), 2) << "the trace goes on";
        EXPECT_EQ(platform.prefs()->crashReportDescription.get(), "");
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(platform.bugcheck("file.cpp", 3, "context.cpp", 9, "task failed"), "");
    EXPECT_DEATH(platform.crash(), "");
}

TEST(QZPlatformBase, TheRegisteredPlatformIsServiceClassOne) {
    Platform::QZPlatformBase* platform = Platform::get();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(QZSCM::GetInterfaceByClassUnchecked(1), static_cast<QZServiceControl*>(platform));
    EXPECT_EQ(platform->serviceClass(), 1u);
}

TEST(QZPlatformBase, CurrentThreadIdIsThePseudoIdOnceGiven) {
    std::thread([] {
        EXPECT_EQ(Platform::getCurrentThreadId(), 0) << "none assigned yet";
        int id = Platform::getPseudoThreadId();
        EXPECT_EQ(Platform::getCurrentThreadId(), id);
        Platform::get()->clearThreadLocals();
        EXPECT_EQ(Platform::getCurrentThreadId(), 0);
    }).join();
}

TEST(QZPlatformBase, AsyncHandlesAreNeverNullAndNeverRepeat) {
    std::set<unsigned> seen;
    for (int i = 0; i < 1000; ++i) {
        unsigned handle = Platform::get()->getNextAsyncHandle();
        EXPECT_NE(handle, 0u);
        EXPECT_TRUE(seen.insert(handle).second);
    }
}
