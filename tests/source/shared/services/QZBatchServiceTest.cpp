#include "QZBatchService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

class Probe : public QZWorkItem {
public:
    Probe(std::promise<std::thread::id>& ran, bool& destroyed)
        : QZWorkItem(SourceLocation()), ran_(ran), destroyed_(destroyed) {}
    ~Probe() override { destroyed_ = true; }
    bool execute() override {
        ran_.set_value(std::this_thread::get_id());
        return true;
    }

private:
    std::promise<std::thread::id>& ran_;
    bool& destroyed_;
};

} // namespace

TEST(QZBatchService, RefusesItemsUntilStartedThenRunsThemOnItsWorkers) {
    QZBatchService batch;
    std::promise<std::thread::id> ran;
    bool destroyed = false;
    EXPECT_FALSE(batch.addWorkItem(std::make_unique<Probe>(ran, destroyed), {}));
    EXPECT_TRUE(destroyed) << "a refused item is destroyed unrun";

    batch.init();
    std::promise<std::thread::id> ranLater;
    bool destroyedLater = false;
    EXPECT_TRUE(batch.addWorkItem(std::make_unique<Probe>(ranLater, destroyedLater), {}));
    std::future<std::thread::id> id = ranLater.get_future();
    ASSERT_EQ(id.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_NE(id.get(), std::this_thread::get_id());
    batch.uninit();
    EXPECT_TRUE(destroyedLater);

    std::promise<std::thread::id> afterStop;
    bool destroyedAfterStop = false;
    EXPECT_FALSE(batch.addWorkItem(std::make_unique<Probe>(afterStop, destroyedAfterStop), {}));
}

TEST(QZBatchService, WorkerCountFollowsProcessorsAndMemory) {
    constexpr unsigned long long GB = 1ull << 30;
    struct Case {
        const char* name;
        size_t processors;
        unsigned long long memory;
        size_t workers;
    } cases[] = {
        {"half the processors", 16, 64 * GB, 8},
        {"limited by memory", 16, 3 * GB, 4},
        {"one processor", 1, 64 * GB, 1},
        {"very little memory", 8, GB / 4, 1},
        {"unknown memory", 8, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZBatchService::workerCount(c.processors, c.memory), c.workers) << c.name;
}
