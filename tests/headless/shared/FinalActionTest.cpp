#include "FinalAction.h"
#include "async_finally.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(FinalAction, RunsOnceAtScopeEndAndMovesHandTheActionOn) {
    int runs = 0;
    {
        FinalAction guard([&] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);

    runs = 0;
    {
        FinalAction first([&] { ++runs; });
        { FinalAction second(std::move(first)); }
        EXPECT_EQ(runs, 1) << "the moved-to guard ran at its own scope end";
    }
    EXPECT_EQ(runs, 1) << "the moved-from guard is disarmed";
}

TEST(async_finally, RunsOnceWhenTheLastCopyIsReleased) {
    struct Case {
        const char* name;
        int copies;
    } cases[] = {{"single owner", 1}, {"several owners", 5}};
    for (const Case& c : cases) {
        int runs = 0;
        std::vector<std::shared_ptr<async_finally>> owners;
        owners.push_back(make_finally([&] { ++runs; }));
        for (int i = 1; i < c.copies; ++i)
            owners.push_back(owners.front());
        while (owners.size() > 1) {
            owners.pop_back();
            EXPECT_EQ(runs, 0) << c.name;
        }
        owners.clear();
        EXPECT_EQ(runs, 1) << c.name;
    }
}

TEST(async_finally, RunsOnTheThreadThatReleasesTheLastCopy) {
    std::thread::id ranOn;
    auto finaliser = make_finally([&] { ranOn = std::this_thread::get_id(); });
    std::thread worker([owned = std::move(finaliser)]() mutable { owned.reset(); });
    std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
    EXPECT_NO_THROW(make_finally(nullptr).reset()) << "an empty action runs nothing";
}
