#include "QZDirLock.h"
#include "QZFSPath.h"
#include "QZFileLock.h"
#include "QZPlatformBase.h"
#include "QZTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// A second thread that runs one job at a time on request, so a lock it takes stays its own.
class Holder {
public:
    Holder() : thread_([this] { loop(); }) {}
    ~Holder();
    template <class F> auto run(F job) {
        std::packaged_task<decltype(job())()> task(std::move(job));
        auto result = task.get_future();
        {
            std::lock_guard guard(mutex_);
            job_ = [&task] { task(); };
        }
        wake_.notify_all();
        result.wait();
        return result.get();
    }

private:
    void loop() {
        while (!quit_) {
            std::function<void()> job;
            {
                std::unique_lock guard(mutex_);
                wake_.wait(guard, [this] { return bool(job_); });
                job = std::move(job_);
                job_ = nullptr;
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool quit_ = false;
    std::thread thread_;
};

Holder::~Holder() {
    run([this] { quit_ = true; });
    thread_.join();
}

// Registers the test thread as the main thread, so its refused locks fail after one attempt without sleeping.
class PathLocks : public ::testing::Test {
protected:
    void SetUp() override {
        previousMain_ = platform().getMainThreadId();
        platform().registerMainThreadId(platform().getCurrentThreadId());
    }
    void TearDown() override {
        platform().registerMainThreadId(previousMain_);
        EXPECT_TRUE(platform().debugGetLocks().empty()) << "every test gives its locks back";
    }
    static Platform::QZPlatformBase& platform() { return *Platform::get(); }
    void* previousMain_ = nullptr;
};

} // namespace

TEST_F(PathLocks, FileLocksAcrossThreads) {
    const QZFSPath file("/lockdir/f.jpg");
    Holder other;
    ASSERT_TRUE(other.run([&] { return file.lock(true, false); }));
    EXPECT_FALSE(file.lock(false, true)) << "an exclusive lock of another thread refuses a shared one";
    EXPECT_FALSE(file.lock(true, true));
    auto locks = platform().debugGetLocks();
    EXPECT_EQ(locks.at("/lockdir").sharedCount, 1) << "the folder is held shared with the file";
    EXPECT_FALSE(QZFSPath("/lockdir").lockDir(true, false))
        << "a folder with a locked file cannot be locked exclusively";
    other.run([&] { file.unlock(true); });
    EXPECT_TRUE(platform().debugGetLocks().empty());

    ASSERT_TRUE(other.run([&] { return file.lock(false, true); }));
    EXPECT_TRUE(file.lock(false, true)) << "shared locks of two threads coexist";
    EXPECT_EQ(platform().debugGetLocks().at(file.path).sharedCount, 2);
    file.unlock(false);
    other.run([&] { file.unlock(false); });
}

TEST_F(PathLocks, ReentranceOfTheOwner) {
    const QZFSPath file("/lockdir/g.jpg");
    ASSERT_TRUE(file.lock(true, false));
    EXPECT_FALSE(file.lock(true, false)) << "already locked by this thread";
    ASSERT_TRUE(file.lock(true, true));
    EXPECT_EQ(platform().debugGetLocks().at(file.path).exclusiveCount, 2);
    EXPECT_TRUE(file.lock(false, true)) << "the owner may add a shared take";
    file.unlock(false);
    file.unlock(true);
    EXPECT_EQ(platform().debugGetLocks().at(file.path).exclusiveCount, 1);
    file.unlock(true);
    EXPECT_TRUE(platform().debugGetLocks().empty());

    EXPECT_FALSE(QZFSPath().lock(true, true));
    EXPECT_TRUE(QZFSPath().lockDir(true, false));
    QZFSPath("/not/locked").unlock(true); // ignored
}

TEST_F(PathLocks, SharedHolderCannotUpgradeOnAWorkerThreadWithinBoundedAttempts) {
    const QZFSPath file("/lockdir/h.jpg");
    Holder worker;
    ASSERT_TRUE(worker.run([&] { return file.lock(false, true); }));
    EXPECT_FALSE(worker.run([&] { return file.lock(true, true); }))
        << "a shared lock has no owner, so even its only holder is refused";
    worker.run([&] { file.unlock(false); });
}

TEST_F(PathLocks, ExclusiveFolderOwnerMayLockFilesInside) {
    const QZFSPath folder("/lockroot");
    const QZFSPath file = folder.append("x.jpg");
    Holder other;
    ASSERT_TRUE(folder.lockDir(true, false));
    EXPECT_TRUE(file.lock(true, true));
    EXPECT_FALSE(other.run([&] { return file.lock(false, true); })) << "the folder is another thread's";
    EXPECT_FALSE(other.run([&] { return folder.append("sub").lockDir(false, false); }));
    file.unlock(true);
    folder.unlockDir(true, false);
}

TEST_F(PathLocks, ExclusiveRequestCancelsACancellableHolder) {
    const QZFSPath folder("/scanned");
    Holder scanner;
    std::atomic<int> cancelRequests{0};
    ASSERT_TRUE(scanner.run([&] { return folder.lockDir(false, true, [&] { ++cancelRequests; }); }));
    EXPECT_FALSE(folder.lockDir(false, true)) << "a second cancellable lock never joins";
    EXPECT_TRUE(folder.append("shared.jpg").lock(false, true)) << "a shared file lock joins the folder's count";
    folder.append("shared.jpg").unlock(false);

    // The holder lets go when asked; the requester then gets the folder.
    std::thread release([&] {
        while (cancelRequests.load() == 0)
            std::this_thread::yield();
        scanner.run([&] { folder.unlockDir(false, true); });
    });
    Holder requester; // not the main thread, so it retries
    EXPECT_TRUE(requester.run([&] { return folder.lockDir(true, false); }));
    release.join();
    EXPECT_GE(cancelRequests.load(), 1);
    requester.run([&] { folder.unlockDir(true, false); });
}

TEST_F(PathLocks, HolderThatNeverLetsGoEndsTheRequestInBoundedTime) {
    const QZFSPath folder("/stubborn");
    Holder scanner;
    std::atomic<int> cancelRequests{0};
    ASSERT_TRUE(scanner.run([&] { return folder.lockDir(false, true, [&] { ++cancelRequests; }); }));
    EXPECT_FALSE(folder.lockDir(true, false)) << "cancel actions alone do not keep the request waiting forever";
    EXPECT_GT(cancelRequests.load(), 0);
    scanner.run([&] { folder.unlockDir(false, true); });
}

TEST_F(PathLocks, ScopedHoldersAndHandOver) {
    const QZFSPath file("/lockdir/s.jpg");
    {
        QZFileLock lock(file);
        ASSERT_TRUE(lock.lockExclusive());
        EXPECT_EQ(platform().debugGetLocks().at(file.path).exclusiveCount, 1);
    }
    EXPECT_TRUE(platform().debugGetLocks().empty());
    {
        QZDirLock lock(QZFSPath("/lockdir"));
        ASSERT_TRUE(lock.lock(true, false));
    }
    EXPECT_TRUE(platform().debugGetLocks().empty());

    Holder other;
    void* otherId = other.run([&] { return platform().getCurrentThreadId(); });
    QZFileLock lock(file);
    ASSERT_TRUE(lock.lockExclusive());
    EXPECT_EQ(file.changeLockingThread(otherId), platform().getCurrentThreadId());
    lock.release();
    EXPECT_TRUE(other.run([&] { return file.lock(true, true); })) << "the new owner may add to the lock";
    other.run([&] {
        file.unlock(true);
        file.unlock(true);
    });
    EXPECT_EQ(QZFSPath("/none").changeLockingThread(nullptr), reinterpret_cast<void*>(~uintptr_t(0)));
}
