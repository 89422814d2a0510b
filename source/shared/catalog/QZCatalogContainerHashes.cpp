// QZCatalog: row ids and hashes of resources, and the containers (places, events, people, albums, folders) of
// the media a media search matches, with the album subtrees and container ancestors the container searchers ask
// for. Parent links arrive from peers and may form a cycle: every walk expands each container once.
#include "QZCatalog.h"

#include "QZCatalogAlbumSearcher.h"
#include "QZCatalogMediaSearcher.h"
#include "QZDBResult.h"
#include "QZFolder.h"
#include "QZImportSession.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTransactedCaches.h"

namespace {

constexpr QZKindCode kFolderKind = 1;

// Every non-empty hash in column 0 of the query's rows; nothing when the query fails.
void collectHashes(QZDBPooledConnection& connection, QZSQLSELECTQueryBuilder& builder, std::set<QZHash>& hashes) {
    std::shared_ptr<QZDBResult> result;
    if (connection.query(builder, result, true) != QZDBError::NoError)
        return;
    while (result->fetchNextRow() == QZDBError::NoError)
        if (QZHash hash = result->fetchHash(0); !hash.empty())
            hashes.insert(std::move(hash));
}

// The non-empty hashes of `column` over the media that `searcher` matches, `join` joined before its conditions.
std::set<QZHash> mediaContainers(QZCatalog& catalog, QZCatalogMediaSearcher& searcher, const std::string& column,
                                 const std::string& join) {
    std::set<QZHash> hashes;
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog.getDBConnection();
    if (!connection)
        return hashes;
    QZSQLSELECTQueryBuilder builder(column, searcher.getTypeName(), false, false);
    if (!join.empty())
        builder.addJoin(join);
    searcher.buildQuery(builder, &catalog);
    collectHashes(*connection, builder, hashes);
    return hashes;
}

std::set<QZHash> toSet(const vector_set<QZHash>& hashes) {
    return {hashes.begin(), hashes.end()};
}
vector_set<QZHash> toVectorSet(const std::set<QZHash>& hashes) {
    vector_set<QZHash> result;
    result.reserve(hashes.size());
    for (const QZHash& hash : hashes)
        result.emplace_from_sorted_unchecked(hash);
    return result;
}

// Whether an album with `hash` is stored.
bool albumExists(QZCatalog& catalog, const QZHash& hash) {
    QZCatalogAlbumSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.includedHashes = {hash};
    return !catalog.searchResourcesVector<QZHash>(searcher, "OBJ.UniqueHash", pplx::cancellation_token::none()).empty();
}

// Adds `album` and every album below it to `result`; an album already there is not expanded again.
void collectAlbumTree(QZCatalog& catalog, const QZHash& album, std::set<QZHash>& result) {
    std::vector<QZHash> stack{album};
    while (!stack.empty()) {
        const QZHash hash = stack.back();
        stack.pop_back();
        if (!result.insert(hash).second)
            continue;
        QZCatalogAlbumSearcher children(QZ_SOURCE_LOCATION);
        children.parentHash = hash;
        for (QZHash& child :
             catalog.searchResourcesVector<QZHash>(children, "OBJ.UniqueHash", pplx::cancellation_token::none()))
            stack.push_back(std::move(child));
    }
}

} // namespace

uint32_t QZCatalog::getIDFromHash(const QZHash& hash) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return 0;
    QZSQLSELECTQueryBuilder query("Id", "Resource", false, false);
    query.addWhereAND("UniqueHash=" + query.bind(hash));
    std::shared_ptr<QZDBResult> row;
    return connection->queryRow(query, row, true) == QZDBError::NoError ? row->fetchUInt(0) : 0;
}

QZHash QZCatalog::getHashFromID(unsigned id) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return {};
    QZSQLSELECTQueryBuilder query("UniqueHash", "Resource", false, false);
    query.addWhereAND("Id=" + query.bind(id));
    std::shared_ptr<QZDBResult> row;
    return connection->queryRow(query, row, true) == QZDBError::NoError ? row->fetchHash(0) : QZHash();
}

std::set<QZHash> QZCatalog::getHashesFromIDs(const std::set<unsigned>& ids) {
    std::set<QZHash> hashes;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return hashes;
    QZSQLSELECTQueryBuilder query("UniqueHash", "Resource", false, false);
    query.addWhereAND(query.bindCollection("Id", true, ids));
    std::shared_ptr<QZDBResult> result;
    if (connection->query(query, result, true) != QZDBError::NoError)
        return hashes;
    while (result->fetchNextRow() == QZDBError::NoError)
        hashes.insert(result->fetchHash(0));
    return hashes;
}

std::set<QZHash> QZCatalog::getPlaceHashesForMediaSearch(QZCatalogMediaSearcher& searcher) {
    return mediaContainers(*this, searcher, "DISTINCT OBJ.PlaceHash AS Hash", "");
}

std::set<QZHash> QZCatalog::getPartyHashesForMediaSearch(QZCatalogMediaSearcher& searcher) {
    return mediaContainers(*this, searcher, "DISTINCT FR.PersonHash AS Hash",
                           "LEFT JOIN FaceRectangle FR ON FR.MediaHash = OBJ.UniqueHash");
}

std::set<QZHash> QZCatalog::getAlbumHashesForMediaSearch(QZCatalogMediaSearcher& searcher, bool withParents) {
    std::set<QZHash> albums =
        mediaContainers(*this, searcher, "DISTINCT MAL.TargetResourceHash AS Hash",
                        "LEFT JOIN MediaAlbumLink MAL ON MAL.SourceResourceHash = OBJ.UniqueHash");
    return withParents ? getAllParentContainersOfContainers(&PersistableObjectTypeArray[10], std::move(albums))
                       : albums;
}

std::set<QZHash> QZCatalog::getFolderHashesForMediaSearch(QZCatalogMediaSearcher& searcher, bool withParents) {
    std::set<QZHash> folders = mediaContainers(*this, searcher, "OBJ.ContainingFolderHash", "");
    return withParents ? getAllParentContainersOfContainers(QZFolder_Base::Type, std::move(folders)) : folders;
}

std::set<QZHash> QZCatalog::getEventHashesForMediaSearch(QZCatalogMediaSearcher& searcher) {
    std::set<QZHash> events;
    for (const char* field : {"DateRangeStart", "DateRangeEnd", "ContainingFolderHash"})
        searcher.addIndexedField("Media", field, 0);
    searcher.optimizeIndexes = true;
    // Media dated to one instant strictly inside the event, then media whose date range overlaps it.
    static const char* const joins[] = {
        "INNER JOIN Media as OBJ on OBJ.DateRangeStart < Event.EndDateTime AND OBJ.DateRangeStart > "
        "Event.StartDateTime AND OBJ.DateRangeStart = OBJ.DateRangeEnd",
        "INNER JOIN Media as OBJ on OBJ.DateRangeStart < Event.EndDateTime AND OBJ.DateRangeEnd > "
        "Event.StartDateTime AND OBJ.DateRangeStart != OBJ.DateRangeEnd",
    };
    for (const char* join : joins) {
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
        if (!connection)
            return events;
        QZSQLSELECTQueryBuilder builder("Event.UniqueHash", "Event", false, false);
        builder.addJoin(join);
        builder.addGroupBy("Event.UniqueHash");
        searcher.buildQuery(builder, this);
        // integration: optimizeIndexes(searcher);
        collectHashes(*connection, builder, events);
    }
    return events;
}

std::set<QZHash> QZCatalog::getAlbumAndChildrenRecursive(const QZHash& album) {
    std::set<QZHash> result;
    if (albumExists(*this, album))
        collectAlbumTree(*this, album, result);
    return result;
}

std::set<QZHash> QZCatalog::getAlbumAndChildrenRecursive(const std::set<QZHash>& albums) {
    std::set<QZHash> result;
    for (const QZHash& album : albums) {
        if (!albumExists(*this, album))
            break;
        collectAlbumTree(*this, album, result);
    }
    return result;
}

std::set<QZHash> QZCatalog::getAllParentContainersOfContainers(const QZPersistableObjectTypeEntry* kind,
                                                               std::set<QZHash> containers) {
    if (kind && kind->isKindOf.contains(kFolderKind))
        return getRecursiveParentFoldersOfFolders(containers);
    std::set<QZHash> result;
    const std::string parentColumn = getContainerParentColumnName(kind);
    if (parentColumn.empty())
        return result;
    std::set<QZHash> level = std::move(containers);
    while (!level.empty()) {
        result.insert(level.begin(), level.end());
        tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
        if (!connection)
            break;
        QZSQLSELECTQueryBuilder query("DISTINCT " + parentColumn, kind->tableName, false, false);
        query.addWhereAND(query.bindCollection("UniqueHash", true, level));
        std::set<QZHash> parents;
        collectHashes(*connection, query, parents);
        // A parent already collected is not walked again: a cycle ends here.
        level.clear();
        for (const QZHash& parent : parents)
            if (!result.count(parent))
                level.insert(parent);
    }
    return result;
}

std::set<QZHash> QZCatalog::getDirectParentFoldersOfFolders(const std::set<QZHash>& folders) {
    std::set<QZHash> parents;
    const QZTransactedCaches::FoldersCache::Collection cache = getTransactedCaches().getFoldersCache().getCollection();
    for (const QZHash& hash : folders)
        if (const std::shared_ptr<const QZFolder>& folder = cache.findItemRef(hash))
            parents.insert(folder->getParentFolderHash());
    return parents;
}

vector_set<QZHash> QZCatalog::getDirectParentFoldersOfFolders(const vector_set<QZHash>& folders) {
    return toVectorSet(getDirectParentFoldersOfFolders(toSet(folders)));
}

std::set<QZHash> QZCatalog::getRecursiveParentFoldersOfFolders(const std::set<QZHash>& folders) {
    std::set<QZHash> result;
    std::set<QZHash> level = folders;
    while (!level.empty()) {
        result.insert(level.begin(), level.end());
        // A parent already collected is not walked again: a cycle ends here.
        const std::set<QZHash> parents = getDirectParentFoldersOfFolders(level);
        level.clear();
        for (const QZHash& parent : parents)
            if (!result.count(parent))
                level.insert(parent);
    }
    return result;
}

vector_set<QZHash> QZCatalog::getRecursiveParentFoldersOfFolders(const vector_set<QZHash>& folders) {
    return toVectorSet(getRecursiveParentFoldersOfFolders(toSet(folders)));
}

std::shared_ptr<QZImportSession> QZCatalog::getLastImportSession(bool includeSessionsWithoutMedia) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return nullptr;
    QZSQLSELECTQueryBuilder query("*", "ImportSession", false, false);
    if (!includeSessionsWithoutMedia)
        query.addWhereAND("EXISTS (SELECT * FROM Media WHERE Media.ImportSessionHash = ImportSession.UniqueHash)");
    query.addOrdering("StartDateTime", false);
    query.setRowLimit(1);
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(query, row, true) != QZDBError::NoError)
        return nullptr;
    return createResourceAndPopulate<QZImportSession>(*row);
}
