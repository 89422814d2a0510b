// QZTransactedCacheBase: what every transacted cache shares whatever its key and value types: the cache's
// recursive mutex, the owning catalog, the thread that wrote the pending isolated layer, and the binding that
// commits or rolls the cache back when that thread's transaction ends.
#pragma once

#include "QZMutex.h"
#include "SourceLocation.h"

#include <memory>
#include <thread>

class QZCatalog;
class QZDBTransaction;

class QZTransactedCacheBase {
public:
    QZTransactedCacheBase();
    virtual ~QZTransactedCacheBase() = default;
    QZTransactedCacheBase(const QZTransactedCacheBase&) = delete;
    QZTransactedCacheBase& operator=(const QZTransactedCacheBase&) = delete;

    // Keeps a weak reference to `catalog` (may be null), replacing any earlier one.
    void setCatalog(const std::shared_ptr<QZCatalog>& catalog);
    // Whether the calling thread holds a pooled connection of the catalog with an open transaction. False when no
    // catalog was set or it is gone.
    bool isInTransaction() const;

    // Folds the isolated layer into the durable layer.
    virtual void commit() = 0;
    // Drops the isolated layer.
    virtual void rollback() = 0;

protected:
    // The location of a cache operation, for lock-time tracing.
    static SourceLocation location(const char* function, int32_t length, uint32_t line);

    // Requires the mutex. Whether the calling thread reads the isolated layer: it is inside a transaction and it is
    // the thread that wrote the pending isolated layer (or none is pending).
    bool readsIsolatedLayer() const;
    // Requires the mutex. Records the calling thread as the isolated layer's writer and, when it is inside a
    // transaction, has that transaction commit or roll the cache back once when it ends.
    void noteIsolatedWrite();
    // Requires the mutex. Forgets the writer: the isolated layer is empty again.
    void clearIsolatedWriter();

    mutable QZMutex<5> mutex;

private:
    // Shared with the transaction variables this cache registered, so that none of them reaches a destroyed cache.
    struct Anchor {
        QZTransactedCacheBase* cache;
    };

    std::weak_ptr<QZCatalog> catalog_;
    std::thread::id writer_;
    std::weak_ptr<QZDBTransaction> boundTransaction_;
    std::shared_ptr<Anchor> anchor_;
};
