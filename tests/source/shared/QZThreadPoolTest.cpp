#include "QZThreadPool.h"

#include "QZPlatformBase.h"
#include "QZThreadPoolWorkItem.h"
#include "QZThreadPoolWorkItemGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Where and in which order the pieces ran or were cancelled.
struct Journal {
    void add(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::vector<std::string> entries;
};

// A piece that records "<name>@<worker>" when it runs and "<name> cancelled" when cancelled.
class Piece : public QZThreadPoolWorkItem {
public:
    Piece(std::string name, Journal& journal)
        : QZThreadPoolWorkItem(SourceLocation()), name_(std::move(name)), journal_(journal) {}
    bool execute() override {
        journal_.add(name_ + "@" + Platform::get()->getTLS()->threadName);
        setIsComplete();
        return true;
    }
    void cancel() override {
        journal_.add(name_ + " cancelled");
        setIsComplete();
    }

private:
    std::string name_;
    Journal& journal_;
};

// Keeps a worker busy until released or cancelled; not part of any group.
class Blocker : public QZAsyncWorkItem {
public:
    Blocker() : QZAsyncWorkItem(SourceLocation()) {}
    bool execute() override {
        started.set_value();
        released.wait_for(kHangGuard);
        return true;
    }
    void cancel() override {
        std::call_once(once_, [this] { release.set_value(); });
    }
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();

private:
    std::once_flag once_;
};

TEST(QZThreadPool, HandsItemsToTheWorkersInTurn) {
    Journal journal; // outlives the pool: a quitting worker may still cancel its item
    QZThreadPool pool(QZThreadType::RawDecoder);
    pool.init(3, "RawDecoder");
    {
        QZThreadPoolWorkItemGroup group(pool);
        for (const char* name : {"A", "B", "C", "D", "E"})
            EXPECT_NE((new Piece(name, journal))->queueToGroup(group), nullptr);
        group.waitUntilComplete();
        EXPECT_EQ(group.pendingCount(), 0u);
    }
    std::vector<std::string> entries = journal.snapshot();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"A@RawDecoder0", "B@RawDecoder1", "C@RawDecoder2", "D@RawDecoder0",
                                                 "E@RawDecoder1"}));
}

// Records its name and signals once `expected` entries were made.
class Entry : public QZAsyncWorkItem {
public:
    Entry(std::string name, Journal& journal, size_t expected, std::promise<void>& done)
        : QZAsyncWorkItem(SourceLocation()), name_(std::move(name)), journal_(journal), expected_(expected),
          done_(done) {}
    bool execute() override {
        journal_.add(name_);
        if (journal_.snapshot().size() == expected_)
            done_.set_value();
        return true;
    }

private:
    std::string name_;
    Journal& journal_;
    size_t expected_;
    std::promise<void>& done_;
};

TEST(QZThreadPool, HighPriorityItemsGoAheadOnTheirWorker) {
    Journal journal; // outlives the pool: a quitting worker may still cancel its item
    QZThreadPool pool(QZThreadType::RawDecoder);
    pool.init(1, "Solo");
    auto* blocker = new Blocker;
    std::future<void> started = blocker->started.get_future();
    pool.addWorkItem(blocker, false);
    ASSERT_EQ(started.wait_for(kHangGuard), std::future_status::ready);

    std::promise<void> done;
    pool.addWorkItem(new Entry("A", journal, 3, done), false);
    pool.addWorkItem(new Entry("B", journal, 3, done), false);
    pool.addWorkItem(new Entry("C", journal, 3, done), true);
    blocker->cancel();
    ASSERT_EQ(done.get_future().wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST(QZThreadPool, AnEmptyGroupDoesNotWaitAndAPoolWithoutWorkersCancels) {
    Journal journal; // outlives the pool: a quitting worker may still cancel its item
    QZThreadPool pool(QZThreadType::RawDecoder);
    QZThreadPoolWorkItemGroup group(pool);
    group.waitUntilComplete();

    EXPECT_EQ((new Piece("lonely", journal))->queueToGroup(group), nullptr);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"lonely cancelled"}));
    EXPECT_EQ(group.pendingCount(), 0u);
}

TEST(QZThreadPool, QuittingReleasesTheWaiterThroughTheCancelledPieces) {
    Journal journal; // outlives the pool: a quitting worker may still cancel its item
    QZThreadPool pool(QZThreadType::RawDecoder);
    pool.init(1, "Solo");
    auto* blocker = new Blocker;
    std::future<void> started = blocker->started.get_future();
    pool.addWorkItem(blocker, false);
    ASSERT_EQ(started.wait_for(kHangGuard), std::future_status::ready);

    QZThreadPoolWorkItemGroup group(pool);
    for (const char* name : {"A", "B", "C"})
        (new Piece(name, journal))->queueToGroup(group);
    auto waiter = std::async(std::launch::async, [&group] { group.waitUntilComplete(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    pool.quit(); // the running blocker is told to cancel; the queued pieces are cancelled with the worker
    ASSERT_EQ(waiter.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"A cancelled", "B cancelled", "C cancelled"}));
    EXPECT_EQ(pool.count(), 0u);
}

} // namespace
