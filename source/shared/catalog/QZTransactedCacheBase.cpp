// QZTransactedCacheBase: the catalog, the writer thread and the transaction binding of a transacted cache.
#include "QZTransactedCacheBase.h"

#include "QZCatalog.h"
#include "QZDBTransaction.h"
#include "QZLock.h"

#include <cstdio>
#include <string>

QZTransactedCacheBase::QZTransactedCacheBase() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}

void QZTransactedCacheBase::setCatalog(const std::shared_ptr<QZCatalog>& catalog) {
    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    catalog_ = catalog;
}

bool QZTransactedCacheBase::isInTransaction() const {
    std::shared_ptr<QZCatalog> catalog;
    {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        catalog = catalog_.lock();
    }
    return catalog && catalog->getCurrentTransaction() != nullptr;
}

SourceLocation QZTransactedCacheBase::location(const char* function, int32_t length, uint32_t line) {
    static const InternedString file =
        InternedString::InternLiteral(StringParam::literal("QZTransactedCache.h", 19), 0);
    return SourceLocation(function, length, file, line);
}

bool QZTransactedCacheBase::readsIsolatedLayer() const {
    if (writer_ != std::thread::id() && writer_ != std::this_thread::get_id())
        return false;
    return isInTransaction();
}

void QZTransactedCacheBase::noteIsolatedWrite() {
    writer_ = std::this_thread::get_id();
    std::shared_ptr<QZCatalog> catalog = catalog_.lock();
    std::shared_ptr<QZDBTransaction> transaction = catalog ? catalog->getCurrentTransaction() : nullptr;
    if (!transaction || transaction == boundTransaction_.lock())
        return;
    boundTransaction_ = transaction;
    // One variable per cache; the names sort after the catalog's own "Commit" and before its later variables.
    char name[40];
    std::snprintf(name, sizeof(name), "Commit.%p", static_cast<void*>(this));
    std::weak_ptr<Anchor> anchor = anchor_;
    transaction->addTransactionVariable(
        name, nullptr,
        [anchor](void*, QZDBPooledConnection&) {
            if (std::shared_ptr<Anchor> alive = anchor.lock())
                alive->cache->commit();
        },
        [anchor](void*, QZDBPooledConnection&) {
            if (std::shared_ptr<Anchor> alive = anchor.lock())
                alive->cache->rollback();
        });
}

void QZTransactedCacheBase::clearIsolatedWriter() {
    writer_ = std::thread::id();
    boundTransaction_.reset();
}
