#include "QZLock.h"

#include "QZInstrumentation_base.h"
#include "QZMutex.h"
#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using QZTest::kHangGuard;

namespace {

// Whether a thread other than the caller can take `mutex` right now (it releases it again at once).
bool freeForOtherThreads(QZMutexBase& mutex) {
    return std::async(std::launch::async, [&mutex] {
               bool taken = mutex.tryLock();
               if (taken)
                   mutex.unlock();
               return taken;
           })
        .get();
}

// Holds a mutex on a thread of its own from construction until release().
class Holder {
public:
    explicit Holder(QZMutexBase& mutex) {
        std::promise<void> held;
        thread_ = std::thread([&mutex, &held, this] {
            QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
            held.set_value();
            release_.get_future().wait_for(kHangGuard);
        });
        held.get_future().wait();
    }
    ~Holder() {
        release();
        thread_.join();
    }
    void release() {
        if (!released_)
            release_.set_value();
        released_ = true;
    }

private:
    std::promise<void> release_;
    bool released_ = false;
    std::thread thread_;
};

// Sets the trace level for the scope.
class TraceLevel {
public:
    explicit TraceLevel(int level) : saved_(QZInstrumentation_base::_etmLevel.exchange(level)) {}
    ~TraceLevel() { QZInstrumentation_base::_etmLevel = saved_; }

private:
    int saved_;
};

} // namespace

TEST(QZLock, TheSameThreadTakesItsMutexAgainAndReleasesEveryTake) {
    QZMutex<90> mutex;
    {
        QZLock outer(mutex, true, QZ_SOURCE_LOCATION);
        {
            QZLock inner(mutex, true, QZ_SOURCE_LOCATION);
            QZLock tried(mutex, false, QZ_SOURCE_LOCATION);
            EXPECT_TRUE(inner.isLocked());
            EXPECT_TRUE(tried.isLocked()) << "a try by the holder succeeds";
            EXPECT_FALSE(freeForOtherThreads(mutex));
        }
        EXPECT_FALSE(freeForOtherThreads(mutex)) << "the outer take is still held";
    }
    EXPECT_TRUE(freeForOtherThreads(mutex));
}

TEST(QZLock, AFailedTryNeitherHoldsNorReleasesAndRetriesAreBounded) {
    TraceLevel timing(4); // the hold is timed and reported as not locked
    QZMutex<91> mutex;
    Holder holder(mutex);
    {
        QZLock guard(mutex, false, QZ_SOURCE_LOCATION);
        EXPECT_FALSE(guard.isLocked());
        EXPECT_FALSE(guard.retryLock());
        EXPECT_FALSE(guard.retryLockFor(std::chrono::milliseconds(5)));
    }
    // The guard did not release the other thread's hold.
    EXPECT_FALSE(mutex.tryLock());

    QZLock guard(mutex, false, QZ_SOURCE_LOCATION);
    std::atomic<bool> cancel{true};
    auto cancelled = std::async(std::launch::async, [&] {
        QZLock waiter(mutex, false, QZ_SOURCE_LOCATION);
        return waiter.retryLockFor(std::chrono::hours(1), &cancel);
    });
    ASSERT_EQ(cancelled.wait_for(kHangGuard), std::future_status::ready) << "a cancelled retry ends at once";
    EXPECT_FALSE(cancelled.get());

    holder.release();
    EXPECT_TRUE(guard.retryLockFor(kHangGuard));
    EXPECT_TRUE(guard.retryLock()) << "a retry while held takes no second hold";
    guard.unlock();
    EXPECT_FALSE(guard.isLocked());
    EXPECT_TRUE(freeForOtherThreads(mutex)) << "one unlock released the guard's only take";
}

TEST(QZLock, UnlockReleasesEarlyAndOnlyOnce) {
    QZMutex<92> mutex;
    QZLock outer(mutex, true, QZ_SOURCE_LOCATION);
    {
        QZLock inner(mutex, true, QZ_SOURCE_LOCATION);
        inner.unlock();
        inner.unlock();
        EXPECT_FALSE(inner.isLocked());
    }
    EXPECT_FALSE(freeForOtherThreads(mutex)) << "the outer take survives the inner guard";
    outer.unlock();
    EXPECT_TRUE(freeForOtherThreads(mutex));
}

TEST(QZLock, HoldsOf501MillisecondsOrMoreAreSlow) {
    struct Case {
        long long nanoseconds;
        long long milliseconds;
        bool slow;
    } cases[] = {
        {0, 0, false},
        {999'999, 0, false},
        {500'999'999, 500, false},
        {501'000'000, 501, true},
        {2'500'400'000, 2500, true},
    };
    for (const Case& c : cases) {
        QZLock::HoldReport report = QZLock::holdReport(std::chrono::nanoseconds(c.nanoseconds));
        EXPECT_EQ(report.milliseconds, c.milliseconds) << c.nanoseconds;
        EXPECT_EQ(report.slow, c.slow) << c.nanoseconds;
    }
}

TEST(QZLock, GuardsWorkWhileTimingIsSwitchedOnAndOff) {
    QZMutex<93> mutex;
    auto guard = std::make_unique<QZLock>(mutex, true, QZ_SOURCE_LOCATION);
    {
        TraceLevel timing(3);
        QZLock timed(mutex, true, QZ_SOURCE_LOCATION);
        guard.reset(); // made untimed, ends timed
        EXPECT_TRUE(timed.isLocked());
    }
    EXPECT_TRUE(freeForOtherThreads(mutex));
}
