// QZMultiThreadedCachedResources: the objects a transacted cache publishes to its readers: the durable map, the
// isolated map, the deleted set and the reader token that every snapshot co-owns. Touched only under the cache's
// mutex; an object a snapshot can reach is replaced, never changed in place.
#pragma once

#include "QZSingleThreadedCachedResources.h"

#include <memory>

template <class K, class V> class QZMultiThreadedCachedResources {
public:
    using Map = vector_map<K, V>;
    using DeletedSet = std::set<K>;

    QZMultiThreadedCachedResources() { reset(); }

    // Replaces all four objects by new empty ones (a new token); snapshots keep the old ones.
    void reset() {
        token = std::make_shared<bool>(true);
        durable = std::make_shared<Map>();
        isolated = std::make_shared<Map>();
        deleted = std::make_shared<DeletedSet>();
    }

    // Whether a snapshot is alive. When none is, installs a fresh token and answers false; the answer holds until
    // the mutex is released, since snapshots are only taken under it.
    bool hasOutstandingReferences() {
        std::weak_ptr<bool> weak = token;
        token.reset();
        token = weak.lock();
        if (token)
            return true;
        token = std::make_shared<bool>(true);
        return false;
    }

    // A snapshot of the four objects; it co-owns the token.
    QZSingleThreadedCachedResources<K, V> toSingleThreaded() const {
        return QZSingleThreadedCachedResources<K, V>(durable, isolated, deleted, token);
    }

    std::shared_ptr<Map> durable;
    std::shared_ptr<Map> isolated;
    std::shared_ptr<DeletedSet> deleted;
    std::shared_ptr<bool> token;
};
