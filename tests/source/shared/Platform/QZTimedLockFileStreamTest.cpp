#include "QZTimedLockFileStream.h"

#include "QZPlatformBase.h"
#include "QZSpecialContexts.h"
#include "QZTimedFileLock.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// The lazy worker ticks every millisecond, so expired timed locks are dropped soon after their expiry.
class QZTimedLockFileStreamTest : public QZTraceFixture {
protected:
    void SetUp() override {
        QZTraceFixture::SetUp();
        platform()->initLazyWorkerContext(1ms, 50);
        std::ofstream(file_.path, std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        platform()->uninitLazyWorkerContext();
        QZTraceFixture::TearDown();
    }
    bool pathLocked() { return platform()->debugGetLocks().count(file_.path) != 0; }
    // Whether the path lock is gone within the hang guard.
    bool dropped() {
        const auto until = std::chrono::steady_clock::now() + kHangGuard;
        while (pathLocked() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        return !pathLocked();
    }
    size_t expiredLockEvents() {
        size_t count = 0;
        for (const QZEtmDecodedRecord& record : events())
            count += record.name() == "RawDecoder::AcquireExpiredLock" && record.args.at(0).text == file_.path;
        return count;
    }

    QZTest::TempDir dir_;
    QZFSPath file_{QZFSPath(dir_.path()).append("data")};
};

std::string readSome(Platform::QZFileStreamBase& stream, uint64_t count) {
    std::string bytes(count, '\0');
    uint64_t got = 0;
    if (!stream.read(bytes.data(), count, &got))
        return "<failed>";
    bytes.resize(got);
    return bytes;
}

} // namespace

TEST_F(QZTimedLockFileStreamTest, HoldsTheSharedLockWhileReadsRenewItAndReleasesItWhenDestroyed) {
    QZInstrumentation::EnableEtm(1);
    {
        Platform::QZTimedLockFileStream stream(1h);
        ASSERT_TRUE(stream.openFile(file_, "r", 2, false, false)) << "the timed lock stands for the lock flag";
        ASSERT_TRUE(pathLocked());
        EXPECT_EQ(platform()->debugGetLocks().at(file_.path).sharedCount, 1);
        EXPECT_EQ(readSome(stream, 3), "234");
        EXPECT_EQ(readSome(stream, 3), "567");
        EXPECT_FALSE(stream.write("x", 1));
        EXPECT_TRUE(pathLocked());
    }
    EXPECT_FALSE(pathLocked());
    EXPECT_EQ(expiredLockEvents(), 0u) << "reads within the idle time only push the expiry back";

    Platform::QZTimedLockFileStream unopened(1h);
    EXPECT_EQ(readSome(unopened, 1), "<failed>");
    EXPECT_FALSE(unopened.openFile(file_, "r+", 0)) << "read only";
    EXPECT_FALSE(unopened.openFile(QZFSPath(dir_.path()).append("missing"), "r", 0));
    EXPECT_TRUE(platform()->debugGetLocks().empty()) << "a failed open keeps no lock";
}

TEST_F(QZTimedLockFileStreamTest, AnIdleLockIsDroppedAndTakenAgainByTheNextRead) {
    QZInstrumentation::EnableEtm(1);
    Platform::QZTimedLockFileStream stream(1ns);
    ASSERT_TRUE(stream.openFile(file_, "r", 0));
    ASSERT_TRUE(dropped());
    EXPECT_EQ(readSome(stream, 4), "0123");
    EXPECT_EQ(expiredLockEvents(), 1u);
    EXPECT_TRUE(dropped()) << "the renewed lock expires again";
}

TEST_F(QZTimedLockFileStreamTest, ADetachedLockStaysTakenAndIsNoLongerReleased) {
    auto lock = std::make_shared<Platform::QZTimedFileLock>(file_, 1h);
    ASSERT_TRUE(lock->lock(false));
    EXPECT_FALSE(lock->detach()) << "shared";
    lock->unlock();
    EXPECT_TRUE(pathLocked()) << "unlock after detach releases nothing";
    lock.reset();
    EXPECT_TRUE(pathLocked());
    file_.unlock(false);
    EXPECT_FALSE(pathLocked());
}

TEST_F(QZTimedLockFileStreamTest, ATimerOutlivingItsLockDoesNothing) {
    auto lock = std::make_shared<Platform::QZTimedFileLock>(file_, 1h);
    ASSERT_TRUE(lock->lock(false));
    lock->scheduleUnlock(std::chrono::steady_clock::now() + 2ms);
    lock.reset(); // still locked; the pending timers hold only a dead weak reference
    // A later deadline on the same lazy worker: by the time it has run, the earlier timer has had its turn.
    auto after = pplx::create_task([] {}, QZSpecialContexts::Timeout(std::chrono::steady_clock::now() + 5ms,
                                                                     QZ_SOURCE_LOCATION, pplx::task_options()));
    std::promise<void> done;
    after.then([&done](pplx::task<void>) { done.set_value(); }, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    ASSERT_EQ(done.get_future().wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(pathLocked()) << "nothing is released by a timer whose lock is gone";
    file_.unlock(false);
}
