#include "QZMutexBase.h"

#include "QZLock.h"
#include "QZMutex.h"
#include "QZMutexWithMainThreadNotification.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"
#include "QZWorkItemTestSupport.h"
#include "SuppressUpsertWatchDog.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

using QZTest::kHangGuard;

namespace {

// Makes the calling thread the platform's main thread for the test.
class MainThreadTest : public testing::Test {
protected:
    void SetUp() override {
        platform_ = Platform::get();
        saved_ = platform_->getMainThreadId();
        platform_->registerMainThreadId(platform_->getCurrentThreadId());
    }
    void TearDown() override {
        platform_->registerMainThreadId(saved_);
        platform_->prefs()->uploadCatalogWithCrashReport.set(false);
    }

    Platform::QZPlatformBase* platform_ = nullptr;
    void* saved_ = nullptr;
};

std::vector<std::string> bugChecks(const QZTest::LogCapture& capture) {
    return capture.lines(QZInstrumentation::TextLevel::Error);
}

} // namespace

using QZMutexBaseTest = MainThreadTest;

TEST_F(QZMutexBaseTest, TheMainThreadTakingAForbiddenLockIsReportedAndStillLocks) {
    QZMutex<94> mutex;
    mutex.setDisallowOnUIThread(true);
    QZTest::LogCapture capture;
    {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        EXPECT_TRUE(lock.isLocked());
        EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.tryLock(); }).get());
    }
    ASSERT_EQ(bugChecks(capture).size(), 1u);
    EXPECT_NE(bugChecks(capture)[0].find("This lock cannot be taken by the UI thread (QZMutexBase.cpp:609)"),
              std::string::npos)
        << bugChecks(capture)[0];
    EXPECT_TRUE(platform_->prefs()->uploadCatalogWithCrashReport.get());
}

TEST_F(QZMutexBaseTest, NoReportOffTheMainThreadOrWhileTheWatchdogIsSuppressed) {
    QZMutex<95> mutex;
    mutex.setDisallowOnUIThread(true);
    QZTest::LogCapture capture;
    std::async(std::launch::async, [&] { QZLock lock(mutex, true, QZ_SOURCE_LOCATION); }).get();
    {
        SuppressUpsertWatchDog outer("Catalog wipe");
        {
            SuppressUpsertWatchDog inner("Adding watch folder");
        }
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    }
    QZMutex<96> allowed;
    { QZLock lock(allowed, true, QZ_SOURCE_LOCATION); }
    EXPECT_TRUE(bugChecks(capture).empty());
    EXPECT_TRUE(SuppressUpsertWatchDog::checkWatchDog()) << "every scope closed";
}

namespace {

// Records the announcements of a notifying mutex.
struct Announcements {
    std::vector<bool> calls;
    QZMutexWithMainThreadNotification mutex{[this](bool needed) { calls.push_back(needed); }};
};

} // namespace

using QZMutexWithMainThreadNotificationTest = MainThreadTest;

TEST_F(QZMutexWithMainThreadNotificationTest, NestedMainThreadTakesAnnounceOnceEachWay) {
    Announcements a;
    a.mutex.lock();
    a.mutex.lock();
    EXPECT_EQ(a.calls, std::vector<bool>{true});
    a.mutex.unlock();
    EXPECT_EQ(a.calls, std::vector<bool>{true});
    a.mutex.unlock();
    EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
}

TEST_F(QZMutexWithMainThreadNotificationTest, TriesAndOtherThreadsAnnounceNothing) {
    Announcements a;
    ASSERT_TRUE(a.mutex.tryLock());
    a.mutex.unlock();
    std::async(std::launch::async, [&] {
        a.mutex.lock();
        a.mutex.unlock();
    }).get();
    EXPECT_TRUE(a.calls.empty());

    // A try under a lock counts as a take: only the last release says false.
    a.mutex.lock();
    ASSERT_TRUE(a.mutex.tryLock());
    a.mutex.unlock();
    EXPECT_EQ(a.calls, std::vector<bool>{true});
    a.mutex.unlock();
    EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
}

TEST(QZMutexWithMainThreadNotification, TheOwnerHearsBeforeTheMainThreadBlocks) {
    // The owner thread holds the mutex until the main thread announces that it needs it.
    std::promise<void> needed, held;
    QZMutexWithMainThreadNotification mutex([&](bool need) {
        if (need)
            needed.set_value();
    });
    std::thread owner([&] {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        held.set_value();
        needed.get_future().wait_for(kHangGuard);
    });
    held.get_future().wait();

    Platform::QZPlatformBase* platform = Platform::get();
    void* saved = platform->getMainThreadId();
    auto mainThread = std::async(std::launch::async, [&] {
        platform->registerMainThreadId(platform->getCurrentThreadId());
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        return lock.isLocked();
    });
    ASSERT_EQ(mainThread.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(mainThread.get());
    owner.join();
    platform->registerMainThreadId(saved);
}
