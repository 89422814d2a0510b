// QZSingleThreadedCachedResources: a snapshot of a transacted cache, read with no lock. It holds the durable map,
// the isolated map, the deleted set and the reader token as they were when it was taken; while it lives none of
// them is changed in place, and the token tells writers that it is alive.
#pragma once

#include "vector_map.h"

#include <memory>
#include <set>

template <class K, class V> class QZSingleThreadedCachedResources {
public:
    using Map = vector_map<K, V>;
    using DeletedSet = std::set<K>;

    QZSingleThreadedCachedResources() = default;
    QZSingleThreadedCachedResources(std::shared_ptr<const Map> durable, std::shared_ptr<const Map> isolated,
                                    std::shared_ptr<const DeletedSet> deleted, std::shared_ptr<bool> token)
        : durable_(std::move(durable)), isolated_(std::move(isolated)), deleted_(std::move(deleted)),
          token_(std::move(token)) {}

    // The committed entries, ascending by key. Never null in a snapshot taken from a cache.
    const Map& durable() const { return *durable_; }
    // The entries written by the transaction in progress, ascending by key.
    const Map& isolated() const { return *isolated_; }
    // The keys deleted by the transaction in progress.
    const DeletedSet& deleted() const { return *deleted_; }

private:
    std::shared_ptr<const Map> durable_;
    std::shared_ptr<const Map> isolated_;
    std::shared_ptr<const DeletedSet> deleted_;
    std::shared_ptr<bool> token_;
};
