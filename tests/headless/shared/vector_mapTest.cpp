#include "vector_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Map = vector_map<int, std::string>;
using Items = std::vector<std::pair<int, std::string>>;

Items items(const Map& map) {
    return Items(map.begin(), map.end());
}
} // namespace

TEST(vector_map, TryEmplaceKeepsKeysSortedAndTheFirstValue) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> inserts;
        std::vector<bool> added;
        Items result;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"descending input", {{3, "c"}, {2, "b"}, {1, "a"}}, {true, true, true}, {{1, "a"}, {2, "b"}, {3, "c"}}},
        {"into the middle", {{1, "a"}, {5, "e"}, {3, "c"}}, {true, true, true}, {{1, "a"}, {3, "c"}, {5, "e"}}},
        {"present key keeps its value", {{2, "first"}, {2, "second"}}, {true, false}, {{2, "first"}}},
    };
    for (const Case& c : cases) {
        Map map;
        for (size_t i = 0; i < c.inserts.size(); ++i) {
            auto [it, added] = map.try_emplace(c.inserts[i].first, c.inserts[i].second);
            EXPECT_EQ(added, c.added[i]) << c.name << " insert " << i;
            EXPECT_EQ(it->first, c.inserts[i].first) << c.name;
        }
        EXPECT_EQ(items(map), c.result) << c.name;
    }
}

TEST(vector_map, FindEraseAndEquality) {
    Map map;
    for (int key : {40, 10, 30, 20})
        map.emplace(key, std::to_string(key));
    struct Case {
        int key;
        bool found;
    } lookups[] = {{10, true}, {40, true}, {25, false}, {0, false}, {50, false}};
    for (const Case& c : lookups) {
        auto it = map.find(c.key);
        ASSERT_EQ(it != map.end(), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(it->second, std::to_string(c.key));
        }
    }
    map.find(30)->second = "changed";
    EXPECT_EQ(map.find(30)->second, "changed");

    EXPECT_EQ(map.erase(25), 0u);
    EXPECT_EQ(map.erase(10), 1u);
    EXPECT_EQ(map.find(10), map.end());
    EXPECT_EQ(items(map), (Items{{20, "20"}, {30, "changed"}, {40, "40"}}));

    Map other;
    other.emplace_from_sorted(20, "20");
    other.emplace_from_sorted(30, "changed");
    other.emplace_from_sorted(40, "40");
    EXPECT_TRUE(map == other);
    other.find(40)->second = "other";
    EXPECT_FALSE(map == other);
}

TEST(vector_map, EmplaceFromSortedAppendsAndStaysSortedOnBadInput) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<int> result;
    } cases[] = {
        {"in order", {1, 2, 5, 9}, {1, 2, 5, 9}},
        {"a key out of order", {1, 5, 3, 9}, {1, 3, 5, 9}},
        {"a repeated key", {1, 2, 2, 3}, {1, 2, 3}},
        {"descending", {9, 5, 1}, {1, 5, 9}},
    };
    for (const Case& c : cases) {
        Map map;
        for (int key : c.keys)
            map.emplace_from_sorted(key, "v");
        std::vector<int> keys;
        for (const auto& [key, value] : map)
            keys.push_back(key);
        EXPECT_EQ(keys, c.result) << c.name;
    }
    Map unchecked;
    unchecked.emplace_from_sorted_unchecked(1, "a");
    unchecked.emplace_from_sorted_unchecked(2, "b");
    EXPECT_EQ(items(unchecked), (Items{{1, "a"}, {2, "b"}}));
}

TEST(vector_map, ComparatorSetsTheOrder) {
    vector_map<int, int, std::greater<int>> descending;
    for (int key : {1, 3, 2})
        descending.try_emplace(key, key * 10);
    std::vector<std::pair<int, int>> expected{{3, 30}, {2, 20}, {1, 10}};
    std::vector<std::pair<int, int>> actual(descending.begin(), descending.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(descending.find(2)->second, 20);
    descending.emplace_from_sorted(0, 0);
    EXPECT_EQ(std::prev(descending.end())->first, 0);
}
