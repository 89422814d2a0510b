#include "ThreadPoolMultilevelPool.h"

#include "QZPlatformBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

using ThreadPool::Auditor;
using ThreadPool::MultilevelPool;
using ThreadPool::Priority;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// Reports the name of the thread it runs on.
class NameProbe : public QZWorkItem {
public:
    explicit NameProbe(std::promise<std::string>& ran) : QZWorkItem(SourceLocation()), ran_(ran) {}
    bool execute() override {
        ran_.set_value(Platform::get()->getTLS()->threadName);
        return true;
    }

private:
    std::promise<std::string>& ran_;
};

// The name of the worker that runs an item of `priority`.
std::string workerFor(MultilevelPool& pool, const Priority& priority) {
    std::promise<std::string> ran;
    auto item = std::make_unique<NameProbe>(ran);
    if (!pool.addWorkItem(std::move(item), priority))
        return "refused";
    auto name = ran.get_future();
    return name.wait_for(kHangGuard) == std::future_status::ready ? name.get() : "hung";
}

bool onFastPool(const std::string& worker) {
    return worker.rfind("UI Batch ", 0) == 0;
}

TEST(MultilevelPool, ImmediateWorkGoesToTheFastPool) {
    MultilevelPool pool;
    pool.init(1, 2);
    struct Case {
        const char* name;
        Priority priority;
        bool fast;
    } cases[] = {
        {"Max", {Priority::Max}, true},
        {"UI at the default order", {Priority::UI}, true},
        {"UI beyond the default order", {Priority::UI, Priority::None, Priority::kDefaultOrder + 1}, false},
        {"BackgroundFast", {Priority::BackgroundFast, Priority::None, 0}, false},
        {"Default", {}, false},
        {"BackgroundSlow", {Priority::BackgroundSlow}, false},
    };
    for (const Case& c : cases) {
        std::string worker = workerFor(pool, c.priority);
        EXPECT_EQ(onFastPool(worker), c.fast) << c.name << " ran on " << worker;
        EXPECT_TRUE(worker.rfind("Batch ", 0) == 0 || onFastPool(worker)) << worker;
    }
    pool.quit();
    EXPECT_EQ(workerFor(pool, {Priority::Max}), "refused");
}

TEST(MultilevelPool, CallersOverBudgetAreDemotedToTheSlowPool) {
    // The probes' own runs are timed too, at 0 ms each: the clock only moves here.
    std::atomic<Auditor::Instant> now{Auditor::Instant{} + std::chrono::hours(1)};
    auto auditor = std::make_shared<Auditor>(
        Auditor::kDefaultBudgetMs, [&now] { return now.load(); }, [] { return Auditor::Instant{}; });
    MultilevelPool pool(auditor);
    pool.init(1, 1);

    const Priority ui{Priority::UI, Priority::ImageMaster};
    const Priority max{Priority::Max, Priority::ImageMaster};
    auto feed = [&](const Priority& priority, double ms) {
        for (int i = 0; i < 20; ++i) {
            Auditor::Scoped scoped = auditor->counter(priority);
            now = now.load() + std::chrono::microseconds(int64_t(ms * 1000));
        }
    };
    feed(ui, 70);
    EXPECT_EQ(pool.adjustPriority(ui), 0);
    EXPECT_TRUE(onFastPool(workerFor(pool, ui))) << "an average of 70 ms is within the budget";

    feed(ui, 80); // 20 × 70, one probe at 0 and 20 × 80 average 73 ms
    EXPECT_EQ(pool.adjustPriority(ui), 1);
    EXPECT_FALSE(onFastPool(workerFor(pool, ui)));
    EXPECT_EQ(pool.adjustPriority({Priority::UI, Priority::ImageMaster, Priority::kDefaultOrder + 1}), 0)
        << "already slow";

    feed(max, 100);
    EXPECT_EQ(pool.adjustPriority(max), 2);
    EXPECT_FALSE(onFastPool(workerFor(pool, max)));
    EXPECT_TRUE(onFastPool(workerFor(pool, {Priority::Max, Priority::Scanner}))) << "other callers stay";
}

} // namespace
