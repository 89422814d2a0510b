#include "vector_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> elements(const vector_set<std::string>& set) {
    return std::vector<std::string>(set.begin(), set.end());
}
} // namespace

TEST(vector_set, InsertsFindsAndErases) {
    struct Case {
        const char* name;
        std::vector<std::string> inserts;
        std::vector<std::string> result;
        size_t added;
    } cases[] = {
        {"empty", {}, {}, 0},
        {"unordered", {"pear", "apple", "fig"}, {"apple", "fig", "pear"}, 3},
        {"duplicates", {"b", "a", "b", "a"}, {"a", "b"}, 2},
    };
    for (const Case& c : cases) {
        vector_set<std::string> set;
        size_t added = 0;
        for (const std::string& s : c.inserts)
            added += set.emplace(s).second;
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(elements(set), c.result) << c.name;
        for (const std::string& s : c.inserts)
            EXPECT_NE(set.find(s), set.end()) << c.name << " " << s;
        EXPECT_EQ(set.find("zzz"), set.end()) << c.name;
    }

    vector_set<std::string> set;
    for (const char* s : {"c", "a", "b"})
        set.try_emplace(s);
    EXPECT_EQ(set.erase("x"), 0u);
    EXPECT_EQ(set.erase("b"), 1u);
    EXPECT_EQ(elements(set), (std::vector<std::string>{"a", "c"}));
}

TEST(vector_set, EmplaceFromSortedToleratesBadOrderAndEqualityComparesElements) {
    vector_set<int> fromSorted, fromUnordered;
    for (int key : {1, 4, 2, 4, 7})
        fromSorted.emplace_from_sorted(key);
    for (int key : {7, 2, 1, 4})
        fromUnordered.emplace(key);
    EXPECT_EQ(std::vector<int>(fromSorted.begin(), fromSorted.end()), (std::vector<int>{1, 2, 4, 7}));
    EXPECT_TRUE(fromSorted == fromUnordered);
    fromUnordered.erase(7);
    EXPECT_FALSE(fromSorted == fromUnordered);

    vector_set<int> unchecked;
    unchecked.emplace_from_sorted_unchecked(1);
    unchecked.emplace_from_sorted_unchecked(3);
    EXPECT_EQ(unchecked.size(), 2u);
    EXPECT_NE(unchecked.find(3), unchecked.end());
}
