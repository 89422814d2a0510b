// QZCatalog: one open catalog, as the shared configuration and the shared preferences use it: the account-wide
// settings it keeps as replicated records, its shared preferences, and the restamps it queues at the end of a commit.
#pragma once

#include "InternedStringParam.h"
#include "QZCatalogGeneralSearcher.h"
#include "QZDBError.h"
#include "QZDBPooledConnection.h"
#include "QZMutexBase.h"
#include "QZNeedsCalculatorType.h"
#include "SourceLocation.h"

#include <pplx/pplxtasks.h>
#include <tl/expected.hpp>

#include <memory>
#include <string>
#include <vector>

class QZCatalogEventSupporter_Availability;
class QZDBTransaction;
class QZSharedPreferences;
class QZUser;

// Every operation may be called from any thread; the catalog serialises them itself.
class QZCatalog : public std::enable_shared_from_this<QZCatalog> {
public:
    QZCatalog() = default;
    virtual ~QZCatalog() = default;
    QZCatalog(const QZCatalog&) = delete;
    QZCatalog& operator=(const QZCatalog&) = delete;

    // The catalog's shared preferences: a container over a QZSharedPreferenceAccessor over this catalog, both made
    // when the catalog is constructed and owned by it. Never null.
    virtual QZSharedPreferences* sharedPrefs() = 0;
    // Drops the cached event ratings.
    virtual void clearEventRatingCache() = 0;

    // Writes the user-preference record of `key` with `value` and persists it so that it replicates. False when it
    // could not be written.
    virtual bool setUserPreference(const std::string& key, const std::string& value) = 0;
    // The value of the first user-preference record named `key`, else `defaultValue`.
    virtual std::string getUserPreference(const std::string& key, const std::string& defaultValue) = 0;
    // Marks the user-preference record of `key` deleted and persists it. False when it could not be written.
    virtual bool resetUserPreference(const std::string& key) = 0;
    // Whether a user-preference record named `key` exists.
    virtual bool hasUserPreference(const std::string& key) = 0;
    // Every user-preference record, populated; the search stops early when `token` is cancelled.
    virtual std::vector<std::shared_ptr<QZUser>>
    searchObjectsPopulateAll(const QZCatalogGeneralSearcher<QZUser>& searcher, pplx::cancellation_token token) = 0;

    // The value of the shared configuration record of `key`, else `defaultValue`.
    virtual std::string getSharedConfigurationValue(const std::string& key, const std::string& defaultValue) = 0;
    // Writes and persists the shared configuration record of `key` when `value` differs from the stored one;
    // nothing when it is equal. False when it could not be written.
    virtual bool setSharedConfigurationValue(const std::string& key, const std::string& value) = 0;

    // Queues a restamp of the whole catalog with `type` at the end of the current commit, merged with the others
    // queued in the same commit.
    virtual void queueCatalogRestampAtEndOfCommit(const SourceLocation& location,
                                                  const QZNeedsCalculatorType& type) = 0;

    // Puts `listener` (with the caller's `location`) first among the listeners of the availability event.
    virtual void subscribeAvailabilityFirst(QZCatalogEventSupporter_Availability* listener,
                                            const SourceLocation& location) = 0;
    // Removes the first listener entry equal to `listener`; nothing when there is none.
    virtual void unsubscribeAvailability(QZCatalogEventSupporter_Availability* listener) = 0;

    // === Database access ===
    // The calling thread's pooled connection of the catalog's database, opened when needed. A catalog without a
    // database answers UnknownError.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() {
        return tl::make_unexpected(QZDBError::UnknownError);
    }
    // The connection the calling thread already holds, or NoMoreRows; never opens one.
    virtual tl::expected<QZDBPooledConnection, QZDBError> getDBConnectionOrEmpty() {
        return tl::make_unexpected(QZDBError::NoMoreRows);
    }
    // The catalog's name in the trace.
    virtual InternedStringParam getInternedCatalogName() { return InternedStringParam(StringParam("")); }
    // The mutex every catalog write holds.
    QZMutexBase& getUpsertMutex() { return upsertMutex; }
    // The transaction open on the calling thread's connection of this catalog, or null (also when the thread
    // holds no connection; none is opened).
    std::shared_ptr<QZDBTransaction> getCurrentTransaction() {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnectionOrEmpty();
        return connection ? connection->getCurrentTransaction() : nullptr;
    }

private:
    QZMutexBase upsertMutex;
};
