// QZCatalogConfiguration: the catalog's own key-value settings (the Configuration table) behind an in-memory cache,
// and the first-run mark kept among them. Values are local to one catalog file and never replicated.
#pragma once

#include "QZDBError.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class QZDBConnectionPool;
class QZMutexBase;

class QZCatalogConfiguration {
public:
    // Reads and writes through the calling thread's connection of `pool`; writes hold `upsertMutex`. Both must
    // outlive this object, and this object must outlive every transaction a write of it joined.
    QZCatalogConfiguration(QZDBConnectionPool& pool, QZMutexBase& upsertMutex);
    QZCatalogConfiguration(const QZCatalogConfiguration&) = delete;
    QZCatalogConfiguration& operator=(const QZCatalogConfiguration&) = delete;

    // The stored text of `key`; `defaultValue` when the table has no row for it or there is no connection. A key
    // found absent is remembered, so later reads of it do not query the table.
    std::string getConfigurationValue(const std::string& key, const std::string& defaultValue);
    // Stores `value` (or the decimal text of an integer) under `key`, joining the transaction open on the calling
    // thread. The new value is readable from the cache only once the write succeeded, and is forgotten when that
    // transaction rolls back. Returns the write's error (the pool's error without a connection).
    QZDBError setConfigurationValue(const std::string& key, const std::string& value);
    QZDBError setConfigurationValue(const std::string& key, int value);
    // Deletes the row of `key`, with the same cache rules as a write. Returns the delete's error.
    QZDBError clearConfigurationValue(const std::string& key);
    // Forgets every cached value and the cached first-run mark.
    void clearCachedConfiguation();

    // True once the first-run flow has finished: the cached mark, else the stored "firstRunCompleted" being "1".
    bool isFirstRunComplete();
    // Stores "firstRunCompleted" = "1" and caches the mark when that succeeded. Returns the write's error.
    QZDBError setFirstRunComplete();

private:
    struct Entry {
        bool absent = false;
        std::string value;
    };
    enum class Change { Set, Clear };

    QZDBError write(const std::string& key, const std::string& value, Change change);
    void forgetOnRollback(const std::string& key);

    QZDBConnectionPool& pool_;
    QZMutexBase& upsertMutex_;
    std::mutex cacheMutex_;
    std::map<std::string, Entry, std::less<>> cache_;
    std::atomic<bool> firstRunComplete_{false};
};
