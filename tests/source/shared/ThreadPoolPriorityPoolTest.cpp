#include "ThreadPoolPriorityPool.h"

#include "QZPlatformBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using ThreadPool::Priority;
using ThreadPool::PriorityPool;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Runs `body` when executed; records a cancel.
class FuncItem : public QZWorkItem {
public:
    FuncItem(std::function<void()> body, std::function<void()> onCancel = {})
        : QZWorkItem(SourceLocation()), body_(std::move(body)), onCancel_(std::move(onCancel)) {}
    bool execute() override {
        body_();
        return false; // the pool deletes every item whatever it answers
    }
    void cancel() override {
        if (onCancel_)
            onCancel_();
    }

private:
    std::function<void()> body_;
    std::function<void()> onCancel_;
};

// Names the items run in, in order.
struct Order {
    void add(const std::string& name) {
        std::lock_guard lock(mutex);
        names.push_back(name);
        if (names.size() == expected)
            done.set_value();
    }
    std::mutex mutex;
    std::vector<std::string> names;
    size_t expected = 0;
    std::promise<void> done;
};

// Occupies a pool's only worker until released.
struct Gate {
    std::unique_ptr<QZWorkItem> item() {
        return std::make_unique<FuncItem>([this] {
            started.set_value();
            release.get_future().wait_for(kHangGuard);
        });
    }
    std::promise<void> started, release;
};

TEST(PriorityPool, RunsTheHighestPriorityFirst) {
    PriorityPool pool;
    pool.init(1, {}, {}, nullptr);
    Gate gate;
    ASSERT_TRUE(pool.addWorkItem(gate.item(), {}));
    ASSERT_EQ(gate.started.get_future().wait_for(kHangGuard), std::future_status::ready);

    struct Case {
        const char* name;
        Priority priority;
    } cases[] = {
        {"Default", {Priority::Default}},
        {"UI", {Priority::UI}},
        {"BackgroundFast/0", {Priority::BackgroundFast, Priority::None, 0}},
        {"UI/0", {Priority::UI, Priority::None, 0}},
        {"UI second", {Priority::UI}},
    };
    Order order;
    order.expected = std::size(cases);
    for (const Case& c : cases)
        ASSERT_TRUE(
            pool.addWorkItem(std::make_unique<FuncItem>([&order, name = c.name] { order.add(name); }), c.priority));
    EXPECT_EQ(pool.queuedCount(), std::size(cases));
    gate.release.set_value();
    ASSERT_EQ(order.done.get_future().wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(order.names, (std::vector<std::string>{"UI/0", "UI", "UI second", "BackgroundFast/0", "Default"}));
}

TEST(PriorityPool, QuitCancelsWhatIsQueuedAndRefusesLaterItems) {
    PriorityPool pool;
    pool.init(1, {}, {}, nullptr);
    Gate gate;
    pool.addWorkItem(gate.item(), {});
    ASSERT_EQ(gate.started.get_future().wait_for(kHangGuard), std::future_status::ready);

    Order log;
    for (auto [name, primary] : {std::pair{"slow", Priority::BackgroundSlow}, std::pair{"max", Priority::Max}})
        pool.addWorkItem(std::make_unique<FuncItem>([&log, name = name] { log.add(std::string("run ") + name); },
                                                    [&log, name = name] { log.add(std::string("cancel ") + name); }),
                         {primary});
    auto quitting = std::async(std::launch::async, [&pool] { pool.quit(); });
    // Once quit has begun, items are refused (and stay with the caller).
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    std::unique_ptr<QZWorkItem> probe = std::make_unique<FuncItem>([] {});
    while (pool.addWorkItem(std::move(probe), {}) && std::chrono::steady_clock::now() < deadline) {
        probe = std::make_unique<FuncItem>([] {});
        std::this_thread::yield();
    }
    EXPECT_EQ(quitting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "quit waits for the running item";
    gate.release.set_value();
    ASSERT_EQ(quitting.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(log.names, (std::vector<std::string>{"cancel max", "cancel slow"}))
        << "cancelled highest first, none run";

    std::unique_ptr<QZWorkItem> late = std::make_unique<FuncItem>([] {});
    EXPECT_FALSE(pool.addWorkItem(std::move(late), {}));
    EXPECT_NE(late, nullptr) << "a refused item stays with the caller";
}

TEST(PriorityPool, WorkersTakeTheirNameAndTypeAndReportTheirEnd) {
    std::mutex mutex;
    std::vector<size_t> exited;
    PriorityPool pool;
    pool.init(
        2,
        [](size_t index) {
            return PriorityPool::ThreadMeta{index == 0 ? "Named" : "", QZThreadType::Batch};
        },
        [&](size_t index) {
            std::lock_guard lock(mutex);
            exited.push_back(index);
        },
        nullptr);

    std::promise<std::pair<std::string, QZThreadType>> seen;
    pool.addWorkItem(std::make_unique<FuncItem>([&seen] {
                         seen.set_value({Platform::get()->getTLS()->threadName, Platform::getThreadType()});
                     }),
                     {});
    auto future = seen.get_future();
    ASSERT_EQ(future.wait_for(kHangGuard), std::future_status::ready);
    auto [name, type] = future.get();
    EXPECT_TRUE(name == "Named" || name.rfind("PriorityPool ", 0) == 0) << name;
    EXPECT_EQ(type, QZThreadType::Batch);
    pool.quit();
    std::sort(exited.begin(), exited.end());
    EXPECT_EQ(exited, (std::vector<size_t>{0, 1}));
}

} // namespace
