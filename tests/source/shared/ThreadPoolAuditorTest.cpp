#include "ThreadPoolAuditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ThreadPool::Auditor;
using ThreadPool::Priority;

namespace {

// An auditor on a hand-moved clock, with an application that has not moved since the clock's start.
struct FakeAuditor {
    explicit FakeAuditor(std::optional<Auditor::Instant> lastMove = Auditor::Instant{})
        : auditor(
              Auditor::kDefaultBudgetMs, [this] { return now; }, [this] { return this->lastMove; }),
          lastMove(lastMove) {}

    // Records executions of the given milliseconds at `priority`.
    void run(const Priority& priority, std::initializer_list<double> milliseconds) {
        for (double ms : milliseconds) {
            Auditor::Scoped scoped = auditor.counter(priority);
            now += std::chrono::microseconds(int64_t(ms * 1000));
        }
    }
    void runTimes(const Priority& priority, int times, double ms) {
        for (int i = 0; i < times; ++i)
            run(priority, {ms});
    }

    Auditor::Instant now = Auditor::Instant{} + std::chrono::hours(1);
    Auditor auditor;
    std::optional<Auditor::Instant> lastMove;
};

const Priority kImageMasterUI{Priority::UI, Priority::ImageMaster};

TEST(Auditor, OverBudgetNeedsTwentyExecutionsAndAnAverageOrOverrunsBeyondTheLimits) {
    struct Case {
        const char* name;
        int executions;
        double ms;
        std::vector<double> extra; // further executions
        bool over;
    } cases[] = {
        {"average 71 ms", 20, 71, {}, true},
        {"average 70 ms", 20, 70, {}, false},
        {"19 executions of 71 ms", 19, 71, {}, false},
        {"average 69.9 ms with overruns of 150 ms", 18, 61, {150, 150}, true},
        {"average 69.9 ms with overruns of 128 ms", 18, 63, {128, 128}, false},
    };
    for (const Case& c : cases) {
        FakeAuditor fake;
        fake.runTimes(kImageMasterUI, c.executions, c.ms);
        for (double ms : c.extra)
            fake.run(kImageMasterUI, {ms});
        EXPECT_EQ(fake.auditor.isOverBudget(kImageMasterUI), c.over) << c.name;
    }
}

TEST(Auditor, OnlyNamedCallersAtImmediatePrioritiesGetABudget) {
    struct Case {
        const char* name;
        Priority priority;
        bool budgeted;
    } cases[] = {
        {"no context", {Priority::UI, Priority::None}, false},
        {"Default priority", {Priority::Default, Priority::ImageMaster}, false},
        {"UI beyond the default order", {Priority::UI, Priority::ImageMaster, Priority::kDefaultOrder + 1}, false},
        {"Max", {Priority::Max, Priority::Scanner}, true},
        {"UI", kImageMasterUI, true},
    };
    for (const Case& c : cases) {
        FakeAuditor fake;
        fake.runTimes(c.priority, 20, 500);
        EXPECT_EQ(fake.auditor.isOverBudget(c.priority), c.budgeted) << c.name;
    }
    FakeAuditor fresh;
    EXPECT_FALSE(fresh.auditor.isOverBudget(kImageMasterUI)) << "no counter yet";
}

TEST(Auditor, CountersAreKeptPerCallerAndLevelWhateverTheOrder) {
    FakeAuditor fake;
    fake.runTimes({Priority::UI, Priority::ImageMaster, 5}, 20, 100);
    EXPECT_TRUE(fake.auditor.isOverBudget({Priority::UI, Priority::ImageMaster, 9}));
    EXPECT_FALSE(fake.auditor.isOverBudget({Priority::Max, Priority::ImageMaster}));
    EXPECT_FALSE(fake.auditor.isOverBudget({Priority::UI, Priority::Scanner}));
}

TEST(Auditor, ExecutionsAreNotCountedWithoutAnApplicationOrAcrossItsMove) {
    FakeAuditor noApplication(std::nullopt);
    noApplication.runTimes(kImageMasterUI, 20, 500);
    EXPECT_FALSE(noApplication.auditor.isOverBudget(kImageMasterUI));

    FakeAuditor moved;
    moved.lastMove = moved.now; // a move at the very start of the next executions
    moved.runTimes(kImageMasterUI, 20, 500);
    EXPECT_FALSE(moved.auditor.isOverBudget(kImageMasterUI)) << "only the first started at the move";
    moved.runTimes(kImageMasterUI, 1, 500);
    EXPECT_TRUE(moved.auditor.isOverBudget(kImageMasterUI)) << "the others counted";
}

TEST(Auditor, PrintsTwoLinesAndABlankPerCounter) {
    FakeAuditor fake;
    fake.run(kImageMasterUI, {70, 70, 70, 1, 9});
    fake.runTimes(kImageMasterUI, 15, 2);
    std::vector<std::string> lines;
    fake.auditor.printStats([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Thread Auditor:",
                         " | Context = ImageMaster | Priority = UI | Average = 12.5 | Min = 1 | Max = 70 | Total = 250"
                         " | Count = 20",
                         " | Average Over = 70 | Time Over = 210 | Count Over = 3 | % Time Over = 84"
                         " | % Count Over = 15 | Is Over Budget = 0",
                         " ",
                     }));
}

TEST(Priority, NamesItsLevelsAndCallers) {
    EXPECT_EQ(Priority::toString(Priority::BackgroundSlow), "BackgroundSlow");
    EXPECT_EQ(Priority::toString(Priority::Primary(7)), "Unknown");
    EXPECT_EQ(Priority::toString(Priority::VideoDecoder), "VideoDecoder");
    EXPECT_EQ(Priority::toString(Priority::Context(13)), "Unknown");
}

} // namespace
