// QZTransactedCache: a sorted in-memory map that mirrors one catalog table (or one figure derived from it) and
// follows the catalog's transactions. The durable layer is the committed state that every thread reads; the
// isolated layer holds what the transaction in progress wrote and deleted, and only the writing thread, while
// inside its transaction, sees it. Readers take a snapshot under the mutex and then read with no lock; writers
// never change an object a live snapshot can reach, they replace it.
//
// Isolated writes come from one thread at a time (the catalog's writers hold its upsert mutex). An isolated write
// made inside a transaction binds the cache to it: the cache commits when the transaction commits and rolls back
// when it rolls back (or its COMMIT fails); a transaction that ends after the cache is destroyed skips it.
#pragma once

#include "QZCollection.h"
#include "QZLock.h"
#include "QZMultiThreadedCachedResources.h"
#include "QZTransactedCacheBase.h"

#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <utility>

#define QZ_TRANSACTED_CACHE_LOCATION location(__func__, int32_t(sizeof(__func__) - 1), __LINE__)

template <class K, class V> class QZTransactedCache : public QZTransactedCacheBase {
public:
    using Map = vector_map<K, V>;
    using DeletedSet = std::set<K>;
    using Collection = QZCollection<K, V>;

    // Empty, with no catalog.
    QZTransactedCache() = default;

    // Replaces all four published objects by new empty ones; snapshots keep the old ones.
    void reset() {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        resources.reset();
    }

    // A consistent view. It looks into the isolated layer when the calling thread is the one that wrote it and is
    // inside a transaction.
    Collection getCollection() const {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        return Collection(resources.toSingleThreaded(), readsIsolatedLayer());
    }

    // The value of `key` as getCollection().findItem(key) would answer; V() when absent.
    V findItem(const K& key) const { return snapshot().findItem(key); }
    // The same, with `fallback` when absent.
    V findItem(const K& key, const V& fallback) const { return snapshot().findItem(key, fallback); }

    // Writes `value` for `key` into the isolated layer (`isolated` true) or the durable layer. True when the key
    // was new to that layer, false when its value there was replaced. A deletion mark of the key stays.
    bool upsert(const K& key, V value, bool isolated) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        std::shared_ptr<Map>& target = isolated ? resources.isolated : resources.durable;
        if (isolated)
            noteIsolatedWrite();
        unshare(target);
        auto [position, inserted] = target->try_emplace(key, std::move(value));
        if (!inserted)
            position->second = std::move(value);
        return inserted;
    }

    // Inserts `value` for `key` only when absent; never replaces. With `isolated` true a key already in the durable
    // layer is left alone. Returns the value now stored for the key and whether it was inserted.
    std::pair<V, bool> try_upsert(const K& key, V value, bool isolated) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        if (isolated) {
            auto durable = resources.durable->find(key);
            if (durable != resources.durable->end())
                return {durable->second, false};
            noteIsolatedWrite();
        }
        std::shared_ptr<Map>& target = isolated ? resources.isolated : resources.durable;
        unshare(target);
        auto [position, inserted] = target->try_emplace(key, std::move(value));
        return {position->second, inserted};
    }

    // Stores V() for `key` unless the key is in the durable layer or (with `isolated`) in the isolated layer.
    // True when stored.
    bool insert_default_if_not_exist(const K& key, bool isolated) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        if (isolated && resources.isolated->find(key) != resources.isolated->end())
            return false;
        if (resources.durable->find(key) != resources.durable->end())
            return false;
        upsert(key, V(), isolated);
        return true;
    }

    // Marks `key` deleted by the transaction in progress; at commit the deletion wins over any upsert of the key.
    void upsertDeleted(const K& key) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        noteIsolatedWrite();
        if (resources.deleted->count(key) != 0)
            return;
        if (resources.hasOutstandingReferences())
            resources.deleted = std::make_shared<DeletedSet>(*resources.deleted);
        resources.deleted->insert(key);
    }

    // Bulk load while the catalog opens, before other threads read: room for `count` durable entries, then
    // entries appended in ascending key order (one out of order is put at its place).
    void reserve_durable(size_t count) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        resources.durable->reserve(count);
    }
    void upsert_durable_from_sorted(const K& key, V value) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        resources.durable->emplace_from_sorted(key, std::move(value));
    }
    // Makes `map` (finished, sorted; must not be null) the durable layer. Safe at any time.
    void upsert_durable_complete(std::shared_ptr<Map> map) {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        resources.durable = std::move(map);
    }

    // Folds the isolated layer into the durable layer: isolated values replace durable ones, then deleted keys are
    // removed. Snapshots taken before keep the old state; those taken afterwards see the new one.
    void commit() override {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        clearIsolatedWriter();
        if (resources.isolated->empty() && resources.deleted->empty())
            return;
        bool shared = resources.hasOutstandingReferences();
        Map& isolated = *resources.isolated;
        if (resources.durable->empty()) {
            std::swap(resources.durable, resources.isolated);
            if (shared && !resources.deleted->empty())
                resources.durable = std::make_shared<Map>(*resources.durable);
        } else if (shared || isolated.size() > resources.durable->size() || isolated.size() > kInPlaceMergeLimit) {
            resources.token = std::make_shared<bool>(true);
            std::shared_ptr<Map> old = std::exchange(resources.durable, std::make_shared<Map>());
            resources.durable->reserve(old->size());
            if (shared)
                merge<const Map&>(*old, isolated, *resources.durable);
            else
                merge<Map&&>(std::move(*old), std::move(isolated), *resources.durable);
        } else {
            for (auto& [key, value] : isolated) {
                auto [position, inserted] = resources.durable->try_emplace(key, std::move(value));
                if (!inserted)
                    position->second = std::move(value);
            }
        }
        for (const K& key : *resources.deleted)
            resources.durable->erase(key);
        if (shared) {
            resources.isolated = std::make_shared<Map>();
            resources.deleted = std::make_shared<DeletedSet>();
        } else {
            resources.isolated->clear();
            resources.deleted->clear();
        }
    }

    // Drops the isolated layer and the deletion marks; the durable layer stays.
    void rollback() override {
        QZLock lock(mutex, true, QZ_TRANSACTED_CACHE_LOCATION);
        clearIsolatedWriter();
        if (resources.isolated->empty() && resources.deleted->empty())
            return;
        if (resources.hasOutstandingReferences()) {
            resources.isolated = std::make_shared<Map>();
            resources.deleted = std::make_shared<DeletedSet>();
        } else {
            resources.isolated->clear();
            resources.deleted->clear();
        }
    }

private:
    // Larger isolated layers are merged into a new map in one pass instead of inserted one by one.
    static constexpr size_t kInPlaceMergeLimit = 10;

    // The view findItem reads: taken under the mutex without lock-time tracing.
    Collection snapshot() const {
        std::lock_guard<QZMutexBase> lock(mutex);
        return Collection(resources.toSingleThreaded(), readsIsolatedLayer());
    }

    // Requires the mutex. Gives `map` to this holder alone: a copy when a snapshot can still reach it.
    void unshare(std::shared_ptr<Map>& map) {
        if (!resources.hasOutstandingReferences())
            return;
        auto copy = std::make_shared<Map>();
        copy->reserve(map->size() + 1);
        for (const auto& [key, value] : *map)
            copy->emplace_from_sorted_unchecked(key, value);
        map = std::move(copy);
    }

    // Merges two sorted maps into `out`; on equal keys the isolated pair wins. Pairs are moved when `Source` is an
    // rvalue reference, copied otherwise.
    template <class Source> static void merge(Source durable, Source isolated, Map& out) {
        auto d = durable.begin();
        auto i = isolated.begin();
        auto take = [&out](auto& pair) {
            if constexpr (std::is_rvalue_reference_v<Source>)
                out.emplace_from_sorted_unchecked(pair.first, std::move(pair.second));
            else
                out.emplace_from_sorted_unchecked(pair.first, pair.second);
        };
        while (d != durable.end() && i != isolated.end()) {
            if (i->first < d->first) {
                take(*i++);
            } else if (d->first < i->first) {
                take(*d++);
            } else {
                take(*i++);
                ++d;
            }
        }
        for (; d != durable.end(); ++d)
            take(*d);
        for (; i != isolated.end(); ++i)
            take(*i);
    }

    QZMultiThreadedCachedResources<K, V> resources;
};

#undef QZ_TRANSACTED_CACHE_LOCATION
