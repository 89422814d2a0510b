#include "QZEtmSizeBudget.h"

#include <gtest/gtest.h>

#include <optional>

TEST(QZEtmSizeBudget, OldestFilesGoWhileTheRestIsTooLarge) {
    const std::vector<QZEtmSizeBudget::File> queue = {
        {QZFSPath("a"), 400}, {QZFSPath("b"), 300}, {QZFSPath("c"), 200}, {QZFSPath("d"), 100}};
    struct Case {
        const char* name;
        int level;
        std::optional<uint64_t> available; // none: the query fails
        std::vector<std::string> deleted;
    };
    const Case cases[] = {
        {"within budget, plenty of space", 1, 1'000'000, {}},
        {"level 1: sum of a quarter of the free space", 1, 3000, {"a"}},
        {"level 1: every sum at least a quarter", 1, 400, {"a", "b", "c"}},
        {"level 2: half of the free space", 2, 1200, {"a", "b"}},
        {"level 2: a quarter is not enough", 2, 2400, {}},
        {"failed query deletes nothing by itself", 1, std::nullopt, {}},
        {"failed query at level 3", 3, std::nullopt, {}},
    };
    const QZEtmSizeBudget budget(5000, 5000);
    for (const Case& c : cases) {
        auto query = [&](uint64_t& total, uint64_t& available) {
            if (!c.available)
                return false;
            total = 1u << 30;
            available = *c.available;
            return true;
        };
        std::vector<std::string> deleted;
        for (const QZFSPath& path : budget.filesToDelete(queue, c.level, query))
            deleted.push_back(path.path);
        EXPECT_EQ(deleted, c.deleted) << c.name;
    }
}

TEST(QZEtmSizeBudget, ByteBudgetsAreAboveAtLevelOneAndReachedFromLevelTwo) {
    const std::vector<QZEtmSizeBudget::File> queue = {{QZFSPath("a"), 600}, {QZFSPath("b"), 400}};
    const QZEtmSizeBudget budget(1000, 1000);
    auto failing = [](uint64_t&, uint64_t&) { return false; };
    EXPECT_TRUE(budget.filesToDelete(queue, 1, failing).empty()) << "1000 does not exceed 1000";
    EXPECT_EQ(budget.filesToDelete(queue, 2, failing).size(), 1u) << "1000 reaches 1000";
    EXPECT_EQ(QZEtmSizeBudget(999, 1000).filesToDelete(queue, 0, failing).size(), 1u);
    const std::vector<QZEtmSizeBudget::File> single = {{QZFSPath("only"), 1u << 30}};
    EXPECT_TRUE(budget.filesToDelete(single, 1, failing).empty()) << "the last file is kept";
}
