// QZCollection: a reader's view of a transacted cache: a snapshot plus whether the reader looks into the isolated
// layer. Nothing here takes a lock. Outside a transaction only the committed entries are seen; inside, the
// isolated entries shadow the committed ones and deleted keys are absent.
#pragma once

#include "QZSingleThreadedCachedResources.h"

#include <cstddef>
#include <iterator>

template <class K, class V> class QZCollection {
public:
    using Snapshot = QZSingleThreadedCachedResources<K, V>;
    using Map = typename Snapshot::Map;
    using Position = typename Map::const_iterator;

    // A forward walk over the merged view in ascending key order, each key once.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = V;
        using difference_type = std::ptrdiff_t;
        using pointer = const V*;
        using reference = const V&;

        // The current entry's key, value and a pointer to the value. Not on an end iterator.
        const K& key() const { return onIsolated ? isolatedPos->first : durablePos->first; }
        const V& operator*() const { return onIsolated ? isolatedPos->second : durablePos->second; }
        const V* operator->() const { return &**this; }

        const_iterator& operator++() {
            if (!inTransaction) {
                advanceDurableIter();
            } else if (isolatedPos == snapshot.isolated().end()) {
                advanceDurableIter();
                if (durablePos == snapshot.durable().end())
                    onIsolated = false;
            } else if (durablePos == snapshot.durable().end()) {
                advanceIsolatedIter();
                if (isolatedPos == snapshot.isolated().end())
                    onIsolated = false;
            } else {
                if (onIsolated)
                    advanceIsolatedIter();
                else
                    advanceDurableIter();
                if (isolatedPos == snapshot.isolated().end())
                    onIsolated = false;
                else if (durablePos == snapshot.durable().end())
                    onIsolated = true;
                else
                    chooseSide();
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }

        // Equal when over the same maps, on the same side, at the same positions.
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return &a.snapshot.durable() == &b.snapshot.durable() && &a.snapshot.isolated() == &b.snapshot.isolated() &&
                   a.onIsolated == b.onIsolated && a.durablePos == b.durablePos && a.isolatedPos == b.isolatedPos;
        }

    private:
        friend class QZCollection;

        // The first entry of the merged view.
        const_iterator(const Snapshot& from, bool transaction)
            : inTransaction(transaction), snapshot(from), durablePos(from.durable().begin()),
              isolatedPos(from.isolated().end()) {
            if (!inTransaction)
                return;
            if (durablePos != snapshot.durable().end() && isDeleted(durablePos->first))
                advanceDurableIter();
            isolatedPos = snapshot.isolated().begin();
            if (isolatedPos != snapshot.isolated().end() && isDeleted(isolatedPos->first))
                advanceIsolatedIter();
            if (durablePos == snapshot.durable().end())
                onIsolated = isolatedPos != snapshot.isolated().end();
            else if (isolatedPos != snapshot.isolated().end())
                chooseSide();
        }
        // An iterator at given positions.
        const_iterator(const Snapshot& from, bool transaction, Position durable, Position isolated, bool side)
            : inTransaction(transaction), snapshot(from), durablePos(durable), isolatedPos(isolated), onIsolated(side) {
        }

        bool isDeleted(const K& key) const { return snapshot.deleted().count(key) != 0; }
        // Both positions are on entries: the smaller key is current; on equal keys the isolated entry shadows the
        // durable one, which is stepped past.
        void chooseSide() {
            if (isolatedPos->first < durablePos->first) {
                onIsolated = true;
            } else if (durablePos->first < isolatedPos->first) {
                onIsolated = false;
            } else {
                onIsolated = true;
                advanceDurableIter();
            }
        }
        void advanceDurableIter() {
            ++durablePos;
            if (inTransaction)
                while (durablePos != snapshot.durable().end() && isDeleted(durablePos->first))
                    ++durablePos;
        }
        void advanceIsolatedIter() {
            ++isolatedPos;
            while (isolatedPos != snapshot.isolated().end() && isDeleted(isolatedPos->first))
                ++isolatedPos;
        }

        bool inTransaction = false;
        Snapshot snapshot;
        Position durablePos;
        Position isolatedPos;
        bool onIsolated = false;
    };

    QZCollection(Snapshot snapshot, bool inTransaction)
        : snapshot_(std::move(snapshot)), inTransaction_(inTransaction) {}

    const_iterator begin() const { return const_iterator(snapshot_, inTransaction_); }
    const_iterator end() const {
        return const_iterator(snapshot_, true, snapshot_.durable().end(), snapshot_.isolated().end(), false);
    }

    // The entry of `key`, or end() when it is absent (or deleted inside the transaction).
    const_iterator find(const K& key) const {
        if (inTransaction_) {
            if (snapshot_.deleted().count(key) != 0)
                return end();
            Position isolated = snapshot_.isolated().find(key);
            if (isolated != snapshot_.isolated().end())
                return const_iterator(snapshot_, true, snapshot_.durable().end(), isolated, true);
        }
        Position durable = snapshot_.durable().find(key);
        if (durable == snapshot_.durable().end())
            return end();
        return const_iterator(snapshot_, false, durable, snapshot_.isolated().end(), false);
    }

    // A copy of the value of `key`; V() (an empty pointer or map, zero) when it is absent.
    V findItem(const K& key) const { return findItem(key, V()); }
    // A copy of the value of `key`; `fallback` when it is absent.
    V findItem(const K& key, const V& fallback) const {
        const V* value = lookup(key);
        return value ? *value : fallback;
    }
    // The stored value of `key`, valid while this collection lives; when absent, one shared empty V.
    const V& findItemRef(const K& key) const {
        static const V nullValue{};
        const V* value = lookup(key);
        return value ? *value : nullValue;
    }

    // The number of entries an iteration visits.
    size_t size() const {
        const Map& durable = snapshot_.durable();
        const Map& isolated = snapshot_.isolated();
        const auto& deleted = snapshot_.deleted();
        if (!inTransaction_ || (isolated.empty() && deleted.empty()))
            return durable.size();
        if (durable.empty() && deleted.empty())
            return isolated.size();
        size_t count = durable.size();
        for (const auto& [key, value] : isolated)
            if (durable.find(key) == durable.end())
                ++count;
        for (const K& key : deleted)
            if (durable.find(key) != durable.end() || isolated.find(key) != isolated.end())
                --count;
        return count;
    }

    // Whether this view looks into the isolated layer.
    bool isInTransaction() const { return inTransaction_; }
    const Snapshot& snapshot() const { return snapshot_; }

private:
    const V* lookup(const K& key) const {
        if (inTransaction_) {
            if (snapshot_.deleted().count(key) != 0)
                return nullptr;
            Position isolated = snapshot_.isolated().find(key);
            if (isolated != snapshot_.isolated().end())
                return &isolated->second;
        }
        Position durable = snapshot_.durable().find(key);
        return durable != snapshot_.durable().end() ? &durable->second : nullptr;
    }

    Snapshot snapshot_;
    bool inTransaction_;
};
