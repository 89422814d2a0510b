// QZTest::FolderTreeCatalog: the record-store catalog with the catalog's own folder tree and lookups (not the
// fake's), stand-ins for the two date functions of the timeline query, and helpers that write folder and media
// rows and load the transacted caches from them.
#pragma once

#include "QZDBResult.h"
#include "QZFolder.h"
#include "QZRecordStoreCatalog.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZTransactedCaches.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace QZTest {

class FolderTreeCatalog : public RecordStoreCatalog {
public:
    static constexpr int64_t kDay = 86'400'000;
    static constexpr uint32_t kFirstRecordId = 100'000;

    // Folders and media are written with SQL; call loadCaches() after writing them.
    static std::shared_ptr<FolderTreeCatalog> make() {
        auto catalog = std::make_shared<FolderTreeCatalog>();
        catalog->reopenWithDateFunctions();
        catalog->getTransactedCaches().init(catalog);
        // The rows written with SQL have no Resource rows: new records get ids above theirs.
        catalog->setNextResourceId(kFirstRecordId);
        return catalog;
    }

    // Empties and fills the transacted caches from the database.
    void loadCaches() { EXPECT_EQ(getTransactedCaches().loadCache(this), QZDBError::NoError); }

    void exec(const std::string& sql) {
        auto connection = pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }

    // A Folder row; `path` is stored in the catalog's encoded form when not empty.
    void addFolder(const QZHash& hash, const QZHash& parent, const std::string& name, const std::string& localName,
                   const std::string& path = "", const std::string& alurl = "") {
        exec("INSERT INTO Folder (UniqueHash, ParentFolderHash, Name, LocalName, LocalRootOrTemporaryPath, ALURL) "
             "VALUES (" +
             hash.toSQLString() + ", " + parent.toSQLString() + ", " + text(name) + ", " + text(localName) + ", " +
             (path.empty() ? "NULL" : text(encodePath(QZFSPath(path)))) + ", " +
             (alurl.empty() ? "NULL" : text(encodePath(QZFSPath(alurl)))) + ");");
    }
    // A Media row in `folder`, dated from `start` to `end` (milliseconds; no values: NULL).
    void addMedium(uint32_t id, const QZHash& folder, int stars, std::optional<int64_t> start,
                   std::optional<int64_t> end, bool undated = false, int autoRanking = 0) {
        const auto number = [](std::optional<int64_t> value) {
            return value ? std::to_string(*value) : std::string("NULL");
        };
        exec("INSERT INTO Media (Id, UniqueHash, ContainingFolderHash, StarRating, DateRangeStart, DateRangeEnd, "
             "Undated, AutoRanking) VALUES (" +
             std::to_string(id) + ", " + QZHash::computedFrom("medium " + std::to_string(id)).toSQLString() + ", " +
             folder.toSQLString() + ", " + std::to_string(stars) + ", " + number(start) + ", " + number(end) + ", " +
             (undated ? "1" : "0") + ", " + std::to_string(autoRanking) + ");");
    }
    uint32_t countRows(const std::string& table) {
        auto connection = pool.get();
        QZSQLSELECTQueryBuilder builder("COUNT(*)", table, false, false);
        std::shared_ptr<QZDBResult> row;
        EXPECT_EQ(connection->queryRow(builder, row, false), QZDBError::NoError);
        return row ? row->fetchUInt(0) : 0;
    }

    // The catalog's own folder operations, not the fake's.
    QZFSPath getPathForFolder(const QZHash& hash) override { return QZCatalog::getPathForFolder(hash); }
    std::shared_ptr<const QZFolder> getRootFolderForPath(const QZFSPath& path) override {
        return QZCatalog::getRootFolderForPath(path);
    }
    std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash& hash) override {
        return QZCatalog::getChildFolders(hash);
    }
    uint32_t getChildMediaCountForFolder(const QZHash& f) override { return QZCatalog::getChildMediaCountForFolder(f); }
    uint32_t getExcludingRejectedChildMediaCountForFolder(const QZHash& f) override {
        return QZCatalog::getExcludingRejectedChildMediaCountForFolder(f);
    }
    uint32_t getRecursiveChildMediaCountForFolder(const QZHash& f, uint32_t limit) override {
        return QZCatalog::getRecursiveChildMediaCountForFolder(f, limit);
    }
    uint32_t getRecursiveExcludingRejectedChildMediaCountForFolder(const QZHash& f, uint32_t limit) override {
        return QZCatalog::getRecursiveExcludingRejectedChildMediaCountForFolder(f, limit);
    }
    uint32_t getChildFolderCount(const QZHash& f) override { return QZCatalog::getChildFolderCount(f); }
    std::pair<QZDateTime, QZDateTime> getDateRangeForFolder(const QZHash& f) override {
        return QZCatalog::getDateRangeForFolder(f);
    }
    std::tuple<QZDateTime, QZDateTime, QZDateTime> getRecursiveDateRangeForFolder(const QZHash& f) override {
        return QZCatalog::getRecursiveDateRangeForFolder(f);
    }
    // The stored child of `parent` named `name` (by query, as the catalog's own lookup would).
    std::shared_ptr<QZFolder> findChildFolderByName(const QZHash& parent, const std::string& name,
                                                    bool ignoreCase) override {
        auto connection = pool.get();
        QZSQLSELECTQueryBuilder builder("UniqueHash", "Folder", false, false);
        builder.addWhereAND("ParentFolderHash = " + builder.bind(parent));
        builder.addWhereAND(std::string("Name ") + (ignoreCase ? "COLLATE NOCASE " : "") + "= " + builder.bind(name));
        std::shared_ptr<QZDBResult> row;
        if (!connection || connection->queryRow(builder, row, false) != QZDBError::NoError)
            return nullptr;
        return QZCatalog::getResourceByHash<QZFolder>(row->fetchHash(0));
    }

private:
    static std::string text(const std::string& value) { return "'" + QZSQLVariant::escapeString(value) + "'"; }

    // The shown date is the range start; its date bits are the day number plus one (0 for NULL).
    static void shownDate(sqlite3_context* context, int, sqlite3_value** values) {
        sqlite3_result_value(context, values[0]);
    }
    static void dateBits(sqlite3_context* context, int, sqlite3_value** values) {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL)
            sqlite3_result_int(context, 0);
        else
            sqlite3_result_int64(context, sqlite3_value_int64(values[0]) / kDay + 1);
    }

    // Opens the pool again with the timeline's date functions and makes the indexes the cache loaders and the
    // timeline query name.
    void reopenWithDateFunctions() {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(dir.path() + "/catalog.db");
        params.name = "Test";
        params.onConnectionCreated = [](sqlite3* db) {
            QZCatalogSqlFunctions::registerSqlFunctions(db);
            const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
            sqlite3_create_function(db, "calendarShowDate", 4, flags, nullptr, shownDate, nullptr, nullptr);
            sqlite3_create_function(db, "DateTimeToDateBits", 1, flags, nullptr, dateBits, nullptr, nullptr);
        };
        pool.initialize(params);
        exec("CREATE INDEX Rejected ON Media (ContainingFolderHash, StarRating, DateRangeStart, DateRangeEnd);"
             "CREATE INDEX MediaNeedsId ON Media (NeedsId);"
             "CREATE INDEX DateBits ON Media (DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, "
             "Undated, UniqueHash)), AutoRanking DESC);");
    }
};

} // namespace QZTest
