// Upkeep of the fixed catalog indexes: creation and drop by version and level, the existence test against the
// statement the database stored, the default statistics and the removal of the older automatic indexes.
#include "QZCatalogIndex.h"

#include "QZCatalogIndexSql.h"
#include "QZCatalogSchema.h"
#include "QZDBResult.h"
#include "QZHash.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>
#include <memory>

namespace {

using QZIndex = QZCatalogIndex::QZIndex;
using QZIndexType = QZCatalogIndex::QZIndexType;

// Index names and definitions come from the table above, never from a catalog file.
QZDBError createCatalogIndex(QZDBPooledConnection& connection, const QZIndex& index) {
    return connection.runSeriesOfNonQueries("CREATE INDEX IF NOT EXISTS " + index.name + " ON " + index.definition +
                                            ";");
}

QZDBError dropCatalogIndex(QZDBPooledConnection& connection, const QZIndex& index) {
    return connection.runSeriesOfNonQueries("DROP INDEX IF EXISTS " + index.name + ";");
}

// Whether the database holds the index as createCatalogIndex makes it: SQLite stores "CREATE INDEX name ON
// definition". A failing query counts as "does not exist".
bool doesIndexExist(QZDBPooledConnection& connection, const QZIndex& index) {
    QZSQLSELECTQueryBuilder builder("COUNT(*)", "sqlite_master", false, false);
    builder.addWhereAND("type = 'index' AND sql = " +
                        builder.bind("CREATE INDEX " + index.name + " ON " + index.definition) + " COLLATE NOCASE");
    std::shared_ptr<QZDBResult> result;
    return connection.queryRow(builder, result, false) == QZDBError::NoError && result->fetchInt(0) > 0;
}

// Runs `operation` on every entry, in name order, that `selected` picks; stops at the first error.
template <class Selected, class Operation>
QZDBError forEachIndex(QZDBPooledConnection& connection, Selected selected, Operation operation) {
    for (const QZIndex& index : QZCatalogIndex::getIndexes()) {
        if (!selected(index))
            continue;
        if (QZDBError error = operation(connection, index); error != QZDBError::NoError)
            return error;
    }
    return QZDBError::NoError;
}

const std::vector<QZIndexType> kAllTypes{QZIndexType::Core, QZIndexType::Replication, QZIndexType::Full};
const std::vector<QZIndexType> kReplicationTypes{QZIndexType::Core, QZIndexType::Replication};
const std::vector<QZIndexType> kDroppableTypes{QZIndexType::Replication, QZIndexType::Full};
const std::vector<QZIndexType> kFullType{QZIndexType::Full};

// The name of an automatic index of the older naming: "_" and a hash as 40 hexadecimal digits.
bool isOldAutoIndexName(const std::string& name) {
    return name.size() == 41 && name[0] == '_' && QZHash::isValidHashString(name.substr(1));
}

} // namespace

bool QZCatalogIndex::QZIndex::matches(const std::vector<QZIndexType>& types, bool onlyForTransfer, int version) const {
    return minVersion <= version && version <= maxVersion && (forTransfer || !onlyForTransfer) &&
           std::find(types.begin(), types.end(), type) != types.end();
}

const std::vector<QZCatalogIndex::QZIndex>& QZCatalogIndex::getIndexes() {
    static const std::vector<QZIndex> indexes = [] {
        std::vector<QZIndex> sorted = QZCatalogIndexSql::indexesInDefiningOrder();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QZIndex& a, const QZIndex& b) { return a.name < b.name; });
        return sorted;
    }();
    return indexes;
}

QZDBError QZCatalogIndex::createCatalogIndexes(QZDBPooledConnection& connection, bool isTransferCatalog,
                                               unsigned version) {
    const int signedVersion = static_cast<int>(version);
    const std::vector<QZIndex>& indexes = getIndexes();
    auto applies = [&](const QZIndex& index) { return index.matches(kAllTypes, isTransferCatalog, signedVersion); };
    // One name at a time: its outdated definitions are dropped before the applying one is created, so that a drop
    // never removes the index just made under the same name.
    for (auto group = indexes.begin(); group != indexes.end();) {
        auto end = std::find_if(group, indexes.end(), [&](const QZIndex& index) { return index.name != group->name; });
        for (auto it = group; it != end; ++it) {
            if (applies(*it))
                continue;
            const bool keptByApplying = std::any_of(
                group, end, [&](const QZIndex& other) { return applies(other) && other.definition == it->definition; });
            if (!keptByApplying && doesIndexExist(connection, *it))
                if (QZDBError error = dropCatalogIndex(connection, *it); error != QZDBError::NoError)
                    return error;
        }
        for (auto it = group; it != end; ++it)
            if (applies(*it))
                if (QZDBError error = createCatalogIndex(connection, *it); error != QZDBError::NoError)
                    return error;
        group = end;
    }
    return QZDBError::NoError;
}

QZDBError QZCatalogIndex::dropCatalogIndexes(QZDBPooledConnection& connection, unsigned version) {
    return forEachIndex(
        connection,
        [&](const QZIndex& index) { return index.matches(kDroppableTypes, false, static_cast<int>(version)); },
        dropCatalogIndex);
}

QZDBError QZCatalogIndex::dropNonReplicationIndexes(QZDBPooledConnection& connection, unsigned version) {
    return forEachIndex(
        connection, [&](const QZIndex& index) { return index.matches(kFullType, false, static_cast<int>(version)); },
        dropCatalogIndex);
}

QZDBError QZCatalogIndex::createReplicationOnlyIndexes(QZDBPooledConnection& connection, bool isTransferCatalog,
                                                       unsigned version) {
    return forEachIndex(
        connection,
        [&](const QZIndex& index) {
            return index.matches(kReplicationTypes, isTransferCatalog, static_cast<int>(version));
        },
        createCatalogIndex);
}

QZDBError QZCatalogIndex::rebuildIndex(QZDBPooledConnection& connection, bool isTransferCatalog, unsigned version) {
    dropCatalogIndexes(connection, version);
    createCatalogIndexes(connection, isTransferCatalog, version);
    createDefaultCatalogStatistics(connection);
    return QZDBError::NoError;
}

QZDBError QZCatalogIndex::createDefaultCatalogStatistics(QZDBPooledConnection& connection) {
    connection.runSeriesOfNonQueries(QZCatalogIndexSql::defaultStatistics);
    return QZDBError::NoError;
}

QZDBError QZCatalogIndex::clearAutoIndexes(QZDBPooledConnection& connection) {
    // Listed first and dropped afterwards: the schema is not changed while its table is being read.
    std::vector<std::string> names;
    {
        QZSQLBlindTrustQueryBuilder listing("SELECT name FROM sqlite_master where type='index' and length(name)=41");
        std::shared_ptr<QZDBResult> result;
        QZDBError error = connection.query(listing, result, false);
        while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError)
            if (std::string name = result->fetchString(0); isOldAutoIndexName(name))
                names.push_back(std::move(name));
        if (error != QZDBError::NoMoreRows)
            return error;
    }
    // The names come from the file: checked above and quoted, so that none can change what the statement does.
    for (const std::string& name : names)
        connection.runSeriesOfNonQueries("DROP INDEX IF EXISTS " + QZCatalogSchema::quoteIdentifier(name));
    connection.runSeriesOfNonQueries("DELETE FROM IndexMetadata");
    return QZDBError::NoError;
}
