// Transacted cache: who sees the isolated layer, commit folding and its map objects, rollback through the
// transaction, merged iteration with deletions, snapshot stability, and readers racing a committing writer.
#include "QZTransactedCache.h"
#include "QZDBConnectionPool.h"
#include "QZDBTransactionScope.h"
#include "QZDatabaseCatalog.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Cache = QZTransactedCache<int, std::string>;
using Entries = std::vector<std::pair<int, std::string>>;

using QZTest::DatabaseCatalog;

Entries contents(const Cache::Collection& collection) {
    Entries entries;
    for (auto it = collection.begin(); it != collection.end(); ++it)
        entries.emplace_back(it.key(), *it);
    return entries;
}

// Runs `read` on a new thread and returns its answer.
template <class F> auto onOtherThread(F read) {
    return std::async(std::launch::async, read).get();
}

class QZTransactedCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.setCatalog(catalog); }
    void load(const Entries& entries) {
        cache.reset();
        for (const auto& [key, value] : entries)
            cache.upsert_durable_from_sorted(key, value);
    }
    // What another thread sees: without a transaction, and inside a transaction of its own.
    Entries seenElsewhere(bool inOwnTransaction) {
        return onOtherThread([&] {
            if (!inOwnTransaction)
                return contents(cache.getCollection());
            QZDBTransactionScope scope(catalog.get(), false);
            Entries seen = contents(cache.getCollection());
            EXPECT_EQ(scope.complete(), QZDBError::NoError);
            return seen;
        });
    }

    std::shared_ptr<DatabaseCatalog> catalog = std::make_shared<DatabaseCatalog>();
    Cache cache;
};

TEST_F(QZTransactedCacheTest, OnlyTheWritingThreadInsideItsTransactionSeesUncommittedValues) {
    load({{1, "a"}, {2, "b"}});
    const Entries durable{{1, "a"}, {2, "b"}};
    const Entries merged{{1, "A"}, {3, "c"}};
    {
        QZDBTransactionScope scope(catalog.get(), false);
        EXPECT_TRUE(cache.upsert(3, "c", true));
        EXPECT_FALSE(cache.upsert(3, "c", true));
        cache.upsert(1, "A", true);
        cache.upsertDeleted(2);

        Cache::Collection mine = cache.getCollection();
        EXPECT_TRUE(mine.isInTransaction());
        EXPECT_EQ(contents(mine), merged);
        EXPECT_EQ(mine.size(), 2u);
        EXPECT_EQ(cache.findItem(1), "A");
        EXPECT_EQ(cache.findItem(2), "");
        EXPECT_TRUE(mine.find(2) == mine.end());

        EXPECT_EQ(seenElsewhere(false), durable);
        EXPECT_EQ(seenElsewhere(true), durable);
        EXPECT_FALSE(onOtherThread([&] {
            QZDBTransactionScope other(catalog.get(), false);
            bool readsIsolated = cache.getCollection().isInTransaction();
            EXPECT_EQ(other.complete(), QZDBError::NoError);
            return readsIsolated;
        }));
        EXPECT_EQ(onOtherThread([&] { return cache.findItem(2); }), "b");
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(contents(cache.getCollection()), merged);
    EXPECT_EQ(seenElsewhere(false), merged);
    EXPECT_EQ(seenElsewhere(true), merged);
}

TEST_F(QZTransactedCacheTest, IsolatedWritesOutsideATransactionWaitForTheNextCommit) {
    load({{1, "a"}});
    cache.upsert(2, "b", true);
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}}));
    {
        QZDBTransactionScope scope(catalog.get(), false);
        EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}, {2, "b"}}));
        EXPECT_EQ(seenElsewhere(true), (Entries{{1, "a"}}));
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    // The transaction wrote nothing into the cache, so it is not bound to it.
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}}));
    cache.commit();
    EXPECT_EQ(seenElsewhere(false), (Entries{{1, "a"}, {2, "b"}}));
}

TEST_F(QZTransactedCacheTest, ATransactionRolledBackDiscardsTheIsolatedLayer) {
    load({{1, "a"}, {2, "b"}});
    {
        QZDBTransactionScope scope(catalog.get(), false);
        cache.upsert(1, "A", true);
        cache.upsert(5, "e", true);
        cache.upsertDeleted(2);
        EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "A"}, {5, "e"}}));
        // Destroyed without complete(): the transaction rolls back.
    }
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}, {2, "b"}}));
    // Another thread now writes and commits; it sees its own layer and nothing of the discarded one.
    Entries seenInside = onOtherThread([&] {
        QZDBTransactionScope scope(catalog.get(), false);
        cache.upsert(7, "g", true);
        Entries seen = contents(cache.getCollection());
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
        return seen;
    });
    EXPECT_EQ(seenInside, (Entries{{1, "a"}, {2, "b"}, {7, "g"}}));
    EXPECT_EQ(contents(cache.getCollection()), seenInside);
}

TEST_F(QZTransactedCacheTest, AFailedCommitRollsTheCacheBackAndAGoneCacheIsSkipped) {
    load({{1, "a"}});
    {
        QZDBTransactionScope scope(catalog.get(), false);
        cache.upsert(2, "b", true);
        auto shortLived = std::make_unique<Cache>();
        shortLived->setCatalog(catalog);
        shortLived->upsert(1, "x", true);
        shortLived.reset();
        scope.getTransaction()->addTransactionVariableParticipateInCommit(
            {TransactionVariableType::MediaContainerRecalculation, QZHash(), QZHash()}, nullptr,
            [](void*, const QZDBTransaction::Key&, QZDBPooledConnection&, bool) { return QZDBError::ConstraintError; });
        EXPECT_EQ(scope.complete(), QZDBError::ConstraintError);
    }
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}}));
    EXPECT_TRUE(cache.getCollection().snapshot().isolated().empty());
}

TEST_F(QZTransactedCacheTest, CommitFoldsInPlaceOnlyForSmallUnsharedLayers) {
    struct Case {
        const char* name;
        int durable;
        int isolated;
        bool liveSnapshot;
        bool sameDurableObject;
    };
    const Case cases[] = {
        {"ten into ten, in place", 10, 10, false, true},
        {"eleven, rebuilt", 10, 11, false, false},
        {"more isolated than durable, rebuilt", 5, 6, false, false},
        {"live snapshot, rebuilt", 10, 3, true, false},
        {"live snapshot, few entries, rebuilt", 20, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, std::string> model;
        Entries durable;
        for (int i = 0; i < c.durable; ++i) {
            durable.emplace_back(2 * i, "d" + std::to_string(i));
            model[2 * i] = durable.back().second;
        }
        load(durable);
        for (int i = 0; i < c.isolated; ++i) {
            cache.upsert(3 * i, "i" + std::to_string(i), true);
            model[3 * i] = "i" + std::to_string(i);
        }
        cache.upsertDeleted(2);
        model.erase(2);
        const void* before = &cache.getCollection().snapshot().durable();
        std::optional<Cache::Collection> snapshot;
        if (c.liveSnapshot)
            snapshot = cache.getCollection();

        cache.commit();
        Cache::Collection after = cache.getCollection();
        EXPECT_EQ(&after.snapshot().durable() == before, c.sameDurableObject);
        EXPECT_EQ(contents(after), Entries(model.begin(), model.end()));
        EXPECT_TRUE(after.snapshot().isolated().empty());
        EXPECT_TRUE(after.snapshot().deleted().empty());
        if (snapshot) {
            EXPECT_EQ(contents(*snapshot), durable);
        }
    }
}

TEST_F(QZTransactedCacheTest, CommitIntoAnEmptyDurableLayerAdoptsTheIsolatedMap) {
    for (bool liveSnapshot : {false, true}) {
        SCOPED_TRACE(liveSnapshot);
        cache.reset();
        cache.upsert(1, "a", true);
        cache.upsert(2, "b", true);
        const void* isolated = &cache.getCollection().snapshot().isolated();
        std::optional<Cache::Collection> snapshot;
        if (liveSnapshot) {
            QZDBTransactionScope scope(catalog.get(), false);
            snapshot = cache.getCollection();
            EXPECT_EQ(scope.complete(), QZDBError::NoError);
        } else {
            cache.upsertDeleted(2);
        }
        cache.commit();
        Cache::Collection after = cache.getCollection();
        EXPECT_TRUE(&after.snapshot().durable() == isolated);
        EXPECT_EQ(contents(after), liveSnapshot ? (Entries{{1, "a"}, {2, "b"}}) : (Entries{{1, "a"}}));
        if (snapshot) {
            EXPECT_EQ(contents(*snapshot), (Entries{{1, "a"}, {2, "b"}}));
        }
    }
}

TEST_F(QZTransactedCacheTest, MergedIterationSkipsDeletedKeysAndPrefersIsolatedValues) {
    struct Case {
        std::vector<int> durable, isolated, deleted;
        Entries expected;
    };
    const Case cases[] = {
        {{1, 2, 3}, {3, 4}, {2, 5}, {{1, "d1"}, {3, "i3"}, {4, "i4"}}},
        {{}, {1, 2}, {}, {{1, "i1"}, {2, "i2"}}},
        {{1, 2}, {}, {1, 2}, {}},
        {{1, 3, 5}, {0, 2, 4, 6}, {}, {{0, "i0"}, {1, "d1"}, {2, "i2"}, {3, "d3"}, {4, "i4"}, {5, "d5"}, {6, "i6"}}},
        {{1, 2, 3}, {1, 2, 3}, {2}, {{1, "i1"}, {3, "i3"}}},
        {{2}, {1, 3}, {1, 3}, {{2, "d2"}}},
        {{5, 6}, {1}, {5}, {{1, "i1"}, {6, "d6"}}},
        {{}, {}, {4}, {}},
    };
    QZDBTransactionScope scope(catalog.get(), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.durable) + testing::PrintToString(c.isolated) +
                     testing::PrintToString(c.deleted));
        Entries durable;
        for (int key : c.durable)
            durable.emplace_back(key, "d" + std::to_string(key));
        load(durable);
        for (int key : c.isolated)
            cache.upsert(key, "i" + std::to_string(key), true);
        for (int key : c.deleted)
            cache.upsertDeleted(key);

        Cache::Collection inside = cache.getCollection();
        EXPECT_EQ(contents(inside), c.expected);
        EXPECT_EQ(inside.size(), c.expected.size());
        std::map<int, std::string> expected(c.expected.begin(), c.expected.end());
        for (int key = 0; key < 8; ++key) {
            auto it = inside.find(key);
            ASSERT_EQ(it != inside.end(), expected.count(key) != 0) << key;
            if (it != inside.end()) {
                EXPECT_EQ(*it, expected[key]);
            }
            EXPECT_EQ(inside.findItem(key, "none"), expected.count(key) ? expected[key] : "none");
        }
        Cache::Collection outside = onOtherThread([&] { return cache.getCollection(); });
        EXPECT_EQ(contents(outside), durable);
        EXPECT_EQ(outside.size(), durable.size());
        cache.rollback();
    }
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCacheTest, MergedViewMatchesAModelOnRandomLayers) {
    std::mt19937 random(21);
    QZDBTransactionScope scope(catalog.get(), false);
    for (int round = 0; round < 300; ++round) {
        std::map<int, std::string> durable, model;
        Entries loaded;
        for (int key = 0; key < 16; ++key)
            if (random() % 2) {
                loaded.emplace_back(key, "d" + std::to_string(key));
                durable[key] = model[key] = loaded.back().second;
            }
        load(loaded);
        std::set<int> deleted;
        for (int key = 0; key < 16; ++key) {
            if (random() % 3 == 0) {
                cache.upsert(key, "i" + std::to_string(key), true);
                model[key] = "i" + std::to_string(key);
            }
            if (random() % 4 == 0) {
                cache.upsertDeleted(key);
                deleted.insert(key);
            }
        }
        for (int key : deleted)
            model.erase(key);
        Cache::Collection inside = cache.getCollection();
        ASSERT_EQ(contents(inside), Entries(model.begin(), model.end())) << round;
        ASSERT_EQ(inside.size(), model.size()) << round;
        cache.commit();
        ASSERT_EQ(contents(cache.getCollection()), Entries(model.begin(), model.end())) << round;
        ASSERT_EQ(contents(inside), Entries(model.begin(), model.end())) << round;
    }
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCacheTest, WritesDuringAnIterationLeaveItsViewAlone) {
    load({{1, "a"}, {2, "b"}, {3, "c"}});
    QZDBTransactionScope scope(catalog.get(), false);
    cache.upsert(4, "d", true);
    Cache::Collection collection = cache.getCollection();
    Entries seen;
    for (auto it = collection.begin(); it != collection.end(); ++it) {
        seen.emplace_back(it.key(), *it);
        if (it.key() == 1) {
            cache.upsert(9, "x", true);
            cache.upsert(0, "y", false);
            cache.upsertDeleted(3);
        }
    }
    EXPECT_EQ(seen, (Entries{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{0, "y"}, {1, "a"}, {2, "b"}, {4, "d"}, {9, "x"}}));
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCacheTest, TryUpsertAndInsertDefaultNeverReplace) {
    load({{1, "a"}, {2, "b"}});
    QZDBTransactionScope scope(catalog.get(), false);
    EXPECT_EQ(cache.try_upsert(1, "z", true), std::make_pair(std::string("a"), false));
    EXPECT_EQ(cache.try_upsert(5, "e", true), std::make_pair(std::string("e"), true));
    EXPECT_EQ(cache.try_upsert(5, "f", true), std::make_pair(std::string("e"), false));
    EXPECT_EQ(cache.try_upsert(6, "g", false), std::make_pair(std::string("g"), true));

    cache.upsertDeleted(2);
    EXPECT_FALSE(cache.insert_default_if_not_exist(2, true));
    EXPECT_FALSE(cache.insert_default_if_not_exist(5, true));
    EXPECT_TRUE(cache.insert_default_if_not_exist(7, true));
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}, {5, "e"}, {6, "g"}, {7, ""}}));
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
    EXPECT_EQ(contents(cache.getCollection()), (Entries{{1, "a"}, {5, "e"}, {6, "g"}, {7, ""}}));
}

TEST_F(QZTransactedCacheTest, AbsentKeysGiveEmptyAnswers) {
    load({{1, "a"}});
    Cache::Collection collection = cache.getCollection();
    EXPECT_EQ(&collection.findItemRef(2), &collection.findItemRef(3));
    EXPECT_EQ(collection.findItemRef(2), "");
    EXPECT_EQ(collection.findItemRef(1), "a");
    EXPECT_EQ(collection.findItem(2, "fallback"), "fallback");
    EXPECT_EQ(cache.findItem(2), "");
    EXPECT_TRUE(collection.find(2) == collection.end());
}

TEST_F(QZTransactedCacheTest, NoCatalogOrNoConnectionMeansNoTransaction) {
    QZDBTransactionScope scope(catalog.get(), false);
    EXPECT_TRUE(cache.isInTransaction());
    EXPECT_FALSE(onOtherThread([&] { return cache.isInTransaction(); }));

    Cache unbound;
    unbound.upsert(1, "a", true);
    EXPECT_FALSE(unbound.isInTransaction());
    EXPECT_EQ(unbound.findItem(1), "");

    auto gone = std::make_shared<DatabaseCatalog>();
    Cache orphan;
    orphan.setCatalog(gone);
    gone.reset();
    EXPECT_FALSE(orphan.isInTransaction());
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
}

TEST_F(QZTransactedCacheTest, CollectionsKeepTheirStateAcrossCommitAndReset) {
    load({{1, "a"}});
    Cache::Collection before = cache.getCollection();
    cache.upsert(2, "b", true);
    cache.commit();
    Cache::Collection committed = cache.getCollection();
    cache.reset();
    EXPECT_EQ(contents(before), (Entries{{1, "a"}}));
    EXPECT_EQ(contents(committed), (Entries{{1, "a"}, {2, "b"}}));
    EXPECT_EQ(contents(cache.getCollection()), Entries{});
}

TEST_F(QZTransactedCacheTest, ASnapshotStaysWhileACommitLandsOnAnotherThread) {
    Entries initial;
    for (int key = 0; key < 50; ++key)
        initial.emplace_back(key, "old");
    load(initial);
    std::latch taken(1), committed(1);
    std::future<std::pair<Entries, Entries>> reader = std::async(std::launch::async, [&] {
        Cache::Collection collection = cache.getCollection();
        taken.count_down();
        committed.wait();
        return std::make_pair(contents(collection), contents(cache.getCollection()));
    });
    taken.wait();
    {
        QZDBTransactionScope scope(catalog.get(), false);
        for (int key = 0; key < 50; key += 2)
            cache.upsert(key, "new", true);
        cache.upsertDeleted(1);
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    committed.count_down();
    auto [old, fresh] = reader.get();
    EXPECT_EQ(old, initial);
    ASSERT_EQ(fresh.size(), 49u);
    EXPECT_EQ(fresh[0], std::make_pair(0, std::string("new")));
    EXPECT_EQ(fresh[1], std::make_pair(2, std::string("new")));
    EXPECT_EQ(fresh[2], std::make_pair(3, std::string("old")));
}

// Each commit writes one generation into every key, so a consistent view holds a single generation throughout.
TEST_F(QZTransactedCacheTest, ReadersRacingACommittingWriterSeeWholeCommits) {
    constexpr int kKeys = 64;
    constexpr int kCommits = 200;
    constexpr int kReaders = 4;
    Entries initial;
    for (int key = 0; key < kKeys; ++key)
        initial.emplace_back(key, "0");
    load(initial);

    std::atomic<bool> done{false};
    std::latch started(kReaders);
    std::vector<std::future<int>> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.push_back(std::async(std::launch::async, [&] {
            int torn = 0;
            started.count_down();
            while (!done.load()) {
                Cache::Collection collection = cache.getCollection();
                const std::string generation = collection.findItem(0);
                size_t count = 0;
                for (auto it = collection.begin(); it != collection.end(); ++it, ++count)
                    torn += *it != generation;
                torn += count != kKeys;
                torn += cache.findItem(kKeys / 2).empty();
            }
            return torn;
        }));
    started.wait();
    for (int generation = 1; generation <= kCommits; ++generation) {
        QZDBTransactionScope scope(catalog.get(), false);
        for (int key = generation % 2; key < kKeys; key += 2)
            cache.upsert(key, std::to_string(generation), true);
        for (int key = 1 - generation % 2; key < kKeys; key += 2)
            cache.upsert(key, std::to_string(generation), true);
        EXPECT_EQ(scope.complete(), QZDBError::NoError);
    }
    done = true;
    for (auto& reader : readers)
        EXPECT_EQ(reader.get(), 0);
    EXPECT_EQ(cache.findItem(kKeys - 1), std::to_string(kCommits));
}

} // namespace
