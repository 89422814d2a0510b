// QZCatalog: the folder tree and the summaries beside it, read from the transacted folder caches (children,
// subtrees, counts and date ranges), the container trees of albums and events, the oldest media date, the
// deletion marks, the dates-and-covers lists of the timeline and the device lookups by type.
#include "QZCatalog.h"

#include "QZDBResult.h"
#include "QZDateTime.h"
#include "QZDeviceData.h"
#include "QZFolder.h"
#include "QZInstrumentation_base.h"
#include "QZLock.h"
#include "QZNetworkNode.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <string>

namespace {

using FolderTree = QZTransactedCaches::FolderTreeCache::Collection;

// Calls `visit(hash, summary)` for every folder below `start`, depth first with an explicit stack; `summary` is
// null for a child the tree has no summary of (its children are then unknown). A folder already in `visited` is
// skipped, and every folder visited is added to it, so a parent cycle ends. `visit` returns false to stop.
template <class Visit>
void forEachDescendant(const FolderTree& tree, const QZHash& start, std::set<QZHash>& visited, Visit visit) {
    auto first = tree.find(start);
    if (first == tree.end())
        return;
    visited.insert(start);
    std::vector<const QZMediaContainerInfo*> stack{&*first};
    while (!stack.empty()) {
        const QZMediaContainerInfo* info = stack.back();
        stack.pop_back();
        for (const QZHash& child : info->childFolders) {
            if (!visited.insert(child).second)
                continue;
            auto entry = tree.find(child);
            const QZMediaContainerInfo* summary = entry == tree.end() ? nullptr : &*entry;
            if (!visit(child, summary))
                return;
            if (summary)
                stack.push_back(summary);
        }
    }
}

// The subtree count over the field `count` of the summaries, cut at `cap` (0: no cap) below the folder's own.
uint32_t recursiveCount(QZTransactedCaches& caches, const QZHash& folder, uint32_t cap,
                        uint32_t QZMediaContainerInfo::*count) {
    const FolderTree tree = caches.getFolderTreeCache().getCollection();
    auto own = tree.find(folder);
    if (own == tree.end())
        return 0;
    uint32_t total = (*own).*count;
    bool capped = false;
    std::set<QZHash> visited;
    forEachDescendant(tree, folder, visited, [&](const QZHash&, const QZMediaContainerInfo* info) {
        if (!info)
            return true;
        total += info->*count;
        // Unsigned: a cap of 0 compares with the largest value and never stops the walk.
        capped = total > cap - 1;
        return !capped;
    });
    return capped ? cap : total;
}

// The parent column of albums and events; empty for other kinds.
} // namespace

// ---- Children and subtrees ----

std::vector<std::shared_ptr<const QZFolder>> QZCatalog::getChildFolders(const QZHash& folder) {
    const auto [folders, tree] = getTransactedCaches().getFolderAndFolderTreeCollection();
    std::vector<std::shared_ptr<const QZFolder>> children;
    auto entry = tree.find(folder);
    if (entry == tree.end())
        return children;
    children.reserve(entry->childFolders.size());
    for (const QZHash& child : entry->childFolders) {
        if (std::shared_ptr<const QZFolder> record = folders.findItem(child))
            children.push_back(std::move(record));
        else
            QZInstrumentation_base::FlushEtm(); // the tree names a folder the folder cache lacks
    }
    return children;
}

uint32_t QZCatalog::getChildFolderCount(const QZHash& folder) {
    const auto [folders, tree] = getTransactedCaches().getFolderAndFolderTreeCollection();
    uint32_t count = 0;
    for (const QZHash& child : tree.findItemRef(folder).childFolders)
        if (folders.find(child) != folders.end())
            ++count;
    return count;
}

std::vector<QZHash> QZCatalog::getChildFolderHashes(const QZHash& folder) {
    const FolderTree tree = getTransactedCaches().getFolderTreeCache().getCollection();
    const vector_set<QZHash>& children = tree.findItemRef(folder).childFolders;
    return std::vector<QZHash>(children.begin(), children.end());
}

std::set<QZHash> QZCatalog::getFolderAndFolderTreeCollection(const std::set<QZHash>& folders) {
    std::set<QZHash> result;
    for (const QZHash& start : folders) {
        // A folder already in the result was reached from an earlier start, and its subtree with it.
        if (!result.insert(start).second)
            continue;
        const FolderTree tree = getTransactedCaches().getFolderTreeCache().getCollection();
        forEachDescendant(tree, start, result, [](const QZHash&, const QZMediaContainerInfo*) { return true; });
    }
    return result;
}

vector_set<QZHash> QZCatalog::getFolderAndFolderTreeCollection(const vector_set<QZHash>& folders) {
    vector_set<QZHash> result;
    if (folders.empty())
        return result;
    for (const QZHash& hash : getFolderAndFolderTreeCollection(std::set<QZHash>(folders.begin(), folders.end())))
        result.emplace_from_sorted(hash);
    return result;
}

bool QZCatalog::hasCompleteParentFolderTree(const QZHash& folder) {
    const QZTransactedCaches::FoldersCache::Collection folders =
        getTransactedCaches().getFoldersCache().getCollection();
    std::set<QZHash> visited;
    QZHash current = folder;
    while (visited.insert(current).second) {
        const std::shared_ptr<const QZFolder>& record = folders.findItemRef(current);
        if (!record)
            return false;
        if (record->getParentFolderHash().empty())
            return true;
        current = record->getParentFolderHash();
    }
    return false; // the chain came back to a folder: it never reaches a root
}

// ---- Counts and date ranges ----

uint32_t QZCatalog::getChildMediaCountForFolder(const QZHash& folder) {
    return getTransactedCaches().getFolderTreeCache().findItem(folder).mediaCount;
}

uint32_t QZCatalog::getExcludingRejectedChildMediaCountForFolder(const QZHash& folder) {
    return getTransactedCaches().getFolderTreeCache().findItem(folder).mediaCountExcludingRejected;
}

std::pair<QZDateTime, QZDateTime> QZCatalog::getDateRangeForFolder(const QZHash& folder) {
    const QZMediaContainerInfo info = getTransactedCaches().getFolderTreeCache().findItem(folder);
    return {info.startDate, info.endDate};
}

uint32_t QZCatalog::getRecursiveChildMediaCountForFolder(const QZHash& folder, uint32_t limit) {
    return recursiveCount(getTransactedCaches(), folder, limit, &QZMediaContainerInfo::mediaCount);
}

uint32_t QZCatalog::getRecursiveExcludingRejectedChildMediaCountForFolder(const QZHash& folder, uint32_t limit) {
    return recursiveCount(getTransactedCaches(), folder, limit, &QZMediaContainerInfo::mediaCountExcludingRejected);
}

std::tuple<QZDateTime, QZDateTime, QZDateTime> QZCatalog::getRecursiveDateRangeForFolder(const QZHash& folder) {
    const FolderTree tree = getTransactedCaches().getFolderTreeCache().getCollection();
    QZDateTime start, nonEmptyStart, end;
    auto own = tree.find(folder);
    if (own == tree.end())
        return {start, nonEmptyStart, end};
    bool haveValues = false;
    const auto merge = [&](const QZMediaContainerInfo& info) {
        if (info.mediaCount == 0)
            return true;
        if (!haveValues) {
            start = info.startDate;
            nonEmptyStart = info.firstNonEmptyDate;
            end = info.endDate;
            haveValues = true;
            return true;
        }
        if (info.startDate.time < start.time)
            start = info.startDate;
        if (!info.firstNonEmptyDate.empty() && info.firstNonEmptyDate.time < nonEmptyStart.time)
            nonEmptyStart = info.firstNonEmptyDate;
        if (info.endDate.time > end.time)
            end = info.endDate;
        return true;
    };
    merge(*own);
    std::set<QZHash> visited;
    forEachDescendant(tree, folder, visited,
                      [&](const QZHash&, const QZMediaContainerInfo* info) { return !info || merge(*info); });
    if (!start.valid() || !end.valid())
        return {QZDateTime(), QZDateTime(), QZDateTime()};
    return {start, nonEmptyStart, end};
}

// ---- Container trees ----

std::set<QZHash> QZCatalog::getAllHashesOfContainersTree(const QZPersistableObjectTypeEntry* kind,
                                                         std::set<QZHash> roots) {
    if (kind == QZFolder::Type)
        return getFolderAndFolderTreeCollection(roots);
    std::set<QZHash> result;
    const std::string parentColumn = getContainerParentColumnName(kind);
    if (parentColumn.empty())
        return result;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return result;
    std::set<QZHash> level = std::move(roots);
    while (!level.empty()) {
        result.insert(level.begin(), level.end());
        QZSQLSELECTQueryBuilder builder("DISTINCT UniqueHash", kind->tableName, false, false);
        builder.addWhereAND(builder.bindCollection(parentColumn, true, level));
        std::shared_ptr<QZDBResult> rows;
        std::set<QZHash> next;
        if (connection->query(builder, rows, false) == QZDBError::NoError) {
            while (rows->fetchNextRow() == QZDBError::NoError) {
                const QZHash hash = rows->fetchHash(0);
                // A container already found is not walked again, so a parent cycle ends.
                if (!hash.empty() && result.count(hash) == 0)
                    next.insert(hash);
            }
        }
        level = std::move(next);
    }
    return result;
}

vector_set<QZHash> QZCatalog::getAllHashesOfContainersTree(const QZPersistableObjectTypeEntry* kind,
                                                           const vector_set<QZHash>& roots) {
    const std::set<QZHash> tree = getAllHashesOfContainersTree(kind, std::set<QZHash>(roots.begin(), roots.end()));
    vector_set<QZHash> result;
    result.reserve(tree.size());
    for (const QZHash& hash : tree)
        result.emplace_from_sorted_unchecked(hash);
    return result;
}

// ---- Library-wide answers ----

QZDateTime QZCatalog::getOldestMediaDate() {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return QZDateTime();
    QZSQLSELECTQueryBuilder builder("MIN(DateRangeStart)", "Media", false, false);
    builder.addWhereAND("(Undated IS NULL OR Undated = 0)");
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, false) != QZDBError::NoError)
        return QZDateTime();
    return row->fetchDateTime(0);
}

void QZCatalog::markForDeletion(std::set<QZHash> media) {
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    markedForDeletion_.merge(media);
}

void QZCatalog::unmarkForDeletion(const QZHash& medium) {
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    markedForDeletion_.erase(medium);
}

bool QZCatalog::isMarkedForDeletion(const QZHash& medium) {
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    return markedForDeletion_.count(medium) != 0;
}

QZCatalogCache::DatesAndCovers
QZCatalog::getDatesAndCovers(const QZCatalogCache::DatesAndCoversKey& key, const std::vector<QZDateBitsAndCover>& seed,
                             const std::function<void(QZCatalogCache::DatesAndCovers&)>& finish,
                             const std::function<bool(const QZDateBitsAndCover&)>& filter) {
    {
        QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
        if (QZCatalogCache::DatesAndCovers cached = catalogCache_.findDatesAndCovers(key, QZCatalogCache::Clock::now()))
            return cached;
    }
    // Built outside the lock: two callers may build the same key, and the later store wins.
    static const std::string kDateBits =
        "DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash))";
    QZSQLSELECTQueryBuilder builder(kDateBits + ", MAX(AutoRanking), Id", "Media", false, false);
    builder.addIndexedBy("DateBits");
    builder.addGroupBy(kDateBits);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return nullptr;
    auto list = std::make_shared<std::vector<QZDateBitsAndCover>>(seed);
    std::shared_ptr<QZDBResult> rows;
    if (connection->query(builder, rows, false) != QZDBError::NoError)
        return list;
    bool anyRow = false;
    while (rows->fetchNextRow() == QZDBError::NoError) {
        anyRow = true;
        const QZDateBitsAndCover entry{rows->fetchUInt(0), rows->fetchUInt(1), rows->fetchUInt(2)};
        if (entry.dateBits == 0 || (filter && !filter(entry)))
            continue;
        list->push_back(entry);
    }
    if (!anyRow)
        return list;
    if (finish)
        finish(list);
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    catalogCache_.storeDatesAndCovers(key, list);
    return list;
}

uint32_t QZCatalog::getCachedMediaCount(bool fallBackToDevice) {
    {
        QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
        if (catalogCache_.mediaCount != -1)
            return static_cast<uint32_t>(catalogCache_.mediaCount);
    }
    if (!fallBackToDevice)
        return 0;
    const std::shared_ptr<const QZDeviceData> data =
        getTransactedCaches().getDeviceDataCache().findItem(getLocalDeviceId());
    return data ? data->getMediaCount() : 0;
}

std::vector<QZDeviceId> QZCatalog::getDeviceTypeIds(QZDeviceType type) {
    QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
    std::vector<QZDeviceId> devices;
    const QZTransactedCaches::DeviceCache::Collection nodes = getTransactedCaches().getDeviceCache().getCollection();
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (*it && (*it)->getDeviceType() == static_cast<uint32_t>(type))
            devices.push_back(it.key());
    return devices;
}
