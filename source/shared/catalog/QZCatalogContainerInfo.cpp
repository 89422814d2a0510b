// QZCatalog: the media summaries that albums and events store in their records (direct and recursive counts and
// date ranges), the path-changed mark of child containers, and the recently viewed media.
#include "QZCatalog.h"

#include "QZCatalogUpsertMutexLock.h"
#include "QZDBResult.h"
#include "QZInstrumentationLog.h"
#include "QZMediaContainer.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSQLUPDATEQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <utility>

namespace {

constexpr QZKindCode kFolderKind = 1;
constexpr QZKindCode kAlbumKind = 10;
constexpr QZKindCode kEventKind = 15;
// Pending viewed media above this are dropped.
constexpr size_t kMaxPendingViews = 4096;

bool isKind(const QZPersistableObjectTypeEntry* kind, QZKindCode code) {
    return kind && kind->isKindOf.contains(code);
}

std::string joined(const std::vector<std::string>& columns) {
    std::string text;
    for (const std::string& column : columns)
        text.append(text.empty() ? "" : ",").append(column);
    return text;
}

// The start and end of a summary: the children's, unless empty, or beaten by the container's own direct dates.
QZDateTime earlier(const QZDateTime& children, const QZDateTime& direct) {
    return children.empty() || (!direct.empty() && direct < children) ? direct : children;
}
QZDateTime later(const QZDateTime& children, const QZDateTime& direct) {
    return children.empty() || (!direct.empty() && direct > children) ? direct : children;
}

} // namespace

std::string QZCatalog::getContainerParentColumnName(const QZPersistableObjectTypeEntry* kind) {
    if (isKind(kind, kFolderKind))
        return "ParentFolderHash";
    if (isKind(kind, kAlbumKind))
        return "ParentAlbumHash";
    if (isKind(kind, kEventKind))
        return "ParentEventHash";
    return {};
}

QZDBError QZCatalog::markContainedContainersWithFSPathChanged(const QZMediaContainer& container) {
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();
    const QZPersistableObjectTypeEntry* kind = container.getType();
    const std::string parentColumn = getContainerParentColumnName(kind);
    if (parentColumn.empty())
        return QZDBError::UnknownError;
    // Each kind marks the children in its own table ("Folder", "Album" or "Event").
    QZSQLUPDATEQueryBuilder update(kind->tableName, false);
    update.addColumn("FSPathChanged", update.bind(1));
    update.addWhereAND("FSPathChanged=0");
    update.addWhereAND(parentColumn + " = " + update.bind(container.getUniqueHash()));
    int changedRows = 0;
    const QZDBError result = connection->nonQuery(update, true, &changedRows);
    if (result == QZDBError::NoError && changedRows > 0 && isKind(kind, kFolderKind))
        getTransactedCaches().reloadScalarFolderCache(this);
    return result;
}

QZDBError QZCatalog::recalcDirectChildMediaInfoOnMediaContainer(QZMediaContainer& container, bool counts, bool dates,
                                                                bool* changed) {
    if (changed)
        *changed = false;
    if ((!counts && !dates) || isTransferCatalog())
        return QZDBError::NoError;
    const QZPersistableObjectTypeEntry* kind = container.getType();
    const bool event = isKind(kind, kEventKind), folder = isKind(kind, kFolderKind), album = isKind(kind, kAlbumKind);
    if (!event && !folder && !album)
        return QZDBError::UnknownError;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();

    // The count also gates the dates when only the dates are asked for.
    std::vector<std::string> columns{"COUNT(*) Cnt"};
    if (counts)
        columns.push_back("COUNT_EXCLUDE_REJECTED(StarRating) CntExReject");
    if (dates)
        columns.push_back("MIN(DateRangeStart) MinDate, MAX(DateRangeEnd) MaxDate");
    QZSQLSELECTQueryBuilder query(joined(columns), "Media", false, false);
    if (event)
        query.addWhereAND("0"); // an event holds no media directly
    else if (folder)
        query.addWhereAND("ContainingFolderHash=" + query.bind(container.getUniqueHash()));
    else
        query.addJoin("INNER JOIN MediaAlbumLink MAL ON MAL.SourceResourceHash = Media.UniqueHash AND "
                      "MAL.TargetResourceHash = " +
                      query.bind(container.getUniqueHash()));
    std::shared_ptr<QZDBResult> row;
    const QZDBError result = connection->queryRow(query, row, true);
    if (result != QZDBError::NoError)
        return result;

    const uint32_t count = row->fetchUInt("Cnt");
    bool any = false;
    if (counts) {
        any |= container.setDirectChildMedia(count);
        any |= container.setDirectExcludingRejectedChildMedia(row->fetchUInt("CntExReject"));
    }
    if (dates) {
        any |= container.setDirectMediaStartDate(count ? row->fetchFakeDateTime("MinDate") : QZDateTime());
        any |= container.setDirectMediaEndDate(count ? row->fetchFakeDateTime("MaxDate") : QZDateTime());
    }
    if (changed)
        *changed = any;
    return QZDBError::NoError;
}

QZDBError QZCatalog::recalcRecursiveChildMediaInfoOnMediaContainer(QZMediaContainer& container, bool counts, bool dates,
                                                                   bool* changed) {
    if (changed)
        *changed = false;
    if ((!counts && !dates) || isTransferCatalog())
        return QZDBError::NoError;
    const QZPersistableObjectTypeEntry* kind = container.getType();
    const std::string parentColumn = getContainerParentColumnName(kind);
    if (parentColumn.empty())
        return QZDBError::UnknownError;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return connection.error();

    // The direct child containers of the same kind that hold media; the sum also gates the dates.
    std::vector<std::string> columns{"SUM(RecursiveChildMedia) Cnt"};
    if (counts)
        columns.push_back("SUM(RecursiveExcludingRejectedChildMedia) CntExReject");
    if (dates)
        columns.push_back("MIN(RecursiveChildMediaStartDateTime) MinDate, MAX(RecursiveChildMediaEndDateTime) MaxDate");
    QZSQLSELECTQueryBuilder query(joined(columns), kind->tableName, false, false);
    query.addWhereAND("RecursiveChildMedia>0");
    query.addWhereAND(parentColumn + "=" + query.bind(container.getUniqueHash()));
    std::shared_ptr<QZDBResult> row;
    const QZDBError result = connection->queryRow(query, row, true);
    if (result != QZDBError::NoError)
        return result;

    const uint32_t total = container.getDirectChildMedia() + row->fetchUInt("Cnt");
    bool any = false;
    if (counts) {
        any |= container.setRecursiveChildMedia(total);
        any |= container.setRecursiveExcludingRejectedChildMedia(container.getDirectExcludingRejectedChildMedia() +
                                                                 row->fetchUInt("CntExReject"));
    }
    if (dates) {
        QZDateTime start, end;
        if (total) {
            start = earlier(row->fetchFakeDateTime("MinDate"), container.getDirectMediaStartDate());
            end = later(row->fetchFakeDateTime("MaxDate"), container.getDirectMediaEndDate());
        }
        any |= container.setRecursiveChildMediaStartDateTime(start);
        any |= container.setRecursiveChildMediaEndDateTime(end);
    }
    if (changed)
        *changed = any;
    return QZDBError::NoError;
}

void QZCatalog::addMediaMRU(int32_t id) {
    std::lock_guard lock(mruMutex_);
    if (mruIds_.size() > kMaxPendingViews) {
        QZInstrumentation::Log::Warning("Media MRU rate too fast. Clearing and restarting cache.");
        mruIds_.clear();
    }
    mruIds_.insert(id);
}

void QZCatalog::flushMRU() {
    if (isTransferCatalog())
        return;
    std::set<int32_t> ids;
    {
        std::lock_guard lock(mruMutex_);
        ids = std::exchange(mruIds_, {});
    }
    if (ids.empty())
        return;
    const auto minute = static_cast<int32_t>(QZDateTime::localNow().time / 60'000);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return;
    QZSQLUPDATEQueryBuilder update("Media", false);
    update.addColumn("LastViewMinute", update.bind(minute));
    update.addWhereAND(update.bindCollection("Id", true, ids));
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    connection->nonQuery(update, true);
}
