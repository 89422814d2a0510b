// QZTest::MediaCatalog: a catalog of 30 media in the real schema (folders, an import session, keywords, faces
// and an album), for tests that run searches and compare the rows with the media they expect.
#pragma once

#include "QZCatalogSchema.h"
#include "QZCatalogSearcher.h"
#include "QZCatalogSqlFunctions.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZFolder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace QZTest::MediaCatalog {

// Stand-ins for catalog SQL functions the fixture queries use: the shown date is the range start, the original
// format is the Files text itself, the distance is the great-circle distance in kilometres.
inline void shownDate(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_result_value(context, values[0]);
}
inline void originalFormat(sqlite3_context* context, int, sqlite3_value** values) {
    sqlite3_result_value(context, values[0]);
}
inline void haversine(sqlite3_context* context, int, sqlite3_value** values) {
    const double radians = 3.14159265358979323846 / 180;
    const double lat1 = sqlite3_value_double(values[0]) * radians, lon1 = sqlite3_value_double(values[1]) * radians;
    const double lat2 = sqlite3_value_double(values[2]) * radians, lon2 = sqlite3_value_double(values[3]) * radians;
    const double a = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                     std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
    sqlite3_result_double(context, 2 * 6371.0 * std::asin(std::sqrt(a)));
}

struct Medium {
    uint32_t id;
    QZHash hash;
    QZHash folder;
    int64_t date;
    bool undated;
    int rating;
    bool flagged;
    std::string label;
    std::string make;
    std::optional<std::string> model;
    std::string format;
    double lat, lon;
    std::string temp;
    int64_t categories;
    std::string keywords;
};

// A double as SQL text that reads back as the same value.
inline std::string exact(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline QZHash named(const std::string& name) {
    return QZHash::computedFrom(name);
}

// Hashed when first used: hashing needs the platform service, which starts after static initialisation.
inline QZHash rootHash() {
    return named("root");
}
inline QZHash folderA() {
    return named("A");
}
inline QZHash folderB() {
    return named("B");
}
inline QZHash folderC() {
    return named("C");
}
inline QZHash person1() {
    return named("P1");
}
inline QZHash person2() {
    return named("P2");
}
inline QZHash albumHash() {
    return named("album");
}
inline QZHash sessionHash() {
    return named("session");
}
inline constexpr int64_t kDay = 86'400'000, kBase = 1'577'836'800'000; // 2020-01-01

inline std::vector<Medium> makeMedia() {
    std::vector<Medium> media;
    for (uint32_t i = 1; i <= 30; ++i) {
        Medium m;
        m.id = i;
        m.hash = named("medium " + std::to_string(i));
        m.folder = i % 3 == 0 ? folderA() : i % 3 == 1 ? folderB() : folderC(); // C lies inside A
        m.date = kBase + int64_t(i) * kDay;
        m.undated = i % 10 == 0;
        m.rating = int(i % 7) - 1;
        m.flagged = i % 4 == 0;
        m.label = i % 5 == 0 ? "Red" : i % 5 == 1 ? "Blue" : "";
        m.make = i % 2 ? "Canon" : "Nikon";
        if (i % 7 != 3)
            m.model = i % 2 ? "EOS R" : "Z6";
        m.format = i % 8 == 0 ? "mov" : i % 9 == 0 ? "pdf" : "jpg";
        m.lat = i % 5 == 2 ? 48.85 + i * 0.0001 : 0;
        m.lon = i % 5 == 2 ? 2.35 : 0;
        const char* temps[] = {"/tmp/in_x", "/tmp/in_x/sub", "/tmp/inAx/sub", "/TMP/in_x/sub"};
        m.temp = i >= 11 && i <= 14 ? std::string("enc:") + temps[i - 11] : "";
        m.categories = i % 3 == 0 ? 2 : i % 3 == 1 ? 6 : 0;
        m.keywords = i % 4 == 1 ? "beach, sunset"
                     : i == 6   ? "city_night"
                     : i == 10  ? "100%, beach"
                     : i == 14  ? "citylnight"
                                : "";
        media.push_back(std::move(m));
    }
    return media;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(catalog.dir.path() + "/catalog.db");
        params.name = "Test";
        params.onConnectionCreated = [](sqlite3* db) {
            QZCatalogSqlFunctions::registerSqlFunctions(db);
            const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
            sqlite3_create_function(db, "calendarShowDate", 4, flags, nullptr, shownDate, nullptr, nullptr);
            sqlite3_create_function(db, "RAWOriginalFormat", 1, flags, nullptr, originalFormat, nullptr, nullptr);
            sqlite3_create_function(db, "HAVERSINE", 4, flags, nullptr, haversine, nullptr, nullptr);
        };
        catalog.pool.initialize(params);
        ASSERT_EQ(QZCatalogSchema::loadSchema(catalog.pool, false), QZDBError::NoError);

        // The folder tree: root R with A and B, C inside A.
        std::string folders;
        for (const auto& [hash, parent] : std::vector<std::pair<QZHash, QZHash>>{
                 {rootHash(), QZHash()}, {folderA(), rootHash()}, {folderB(), rootHash()}, {folderC(), folderA()}}) {
            auto folder = std::make_shared<QZFolder>(&catalog);
            folder->setUniqueHash(hash);
            folder->getParentFolder().setHash(parent);
            catalog.resources[hash] = folder;
            folders += "INSERT INTO Folder (UniqueHash, ParentFolderHash) VALUES (" + hash.toSQLString() + ", " +
                       (parent.empty() ? "NULL" : parent.toSQLString()) + ");\n";
        }

        std::string sql = folders + "INSERT INTO ImportSession (Id, UniqueHash, Source, StartDateTime) VALUES (1, " +
                          sessionHash().toSQLString() + ", 'card', 0);\n";
        const auto text = [](const std::string& value) { return "'" + QZSQLVariant::escapeString(value) + "'"; };
        for (const Medium& m : media) {
            sql += "INSERT INTO Media (Id, UniqueHash, ContainingFolderHash, RootFolderHash, DateCreated, "
                   "DateRangeStart, DateRangeEnd, Undated, StarRating, IsFlagged, Label, CameraMake, CameraModel, "
                   "Files, GpsLat, GpsLong, LocalTempContainingFolderURL, Categories, ImportSessionHash) VALUES (" +
                   std::to_string(m.id) + ", " + m.hash.toSQLString() + ", " + m.folder.toSQLString() + ", " +
                   rootHash().toSQLString() + ", " + std::to_string(m.date) + ", " + std::to_string(m.date) + ", " +
                   std::to_string(m.date) + ", " + (m.undated ? "1" : "0") + ", " + std::to_string(m.rating) + ", " +
                   (m.flagged ? "1" : "0") + ", " + text(m.label) + ", " + text(m.make) + ", " +
                   (m.model ? text(*m.model) : "NULL") + ", " + text(m.format) + ", " + exact(m.lat) + ", " +
                   exact(m.lon) + ", " + (m.temp.empty() ? "NULL" : text(m.temp)) + ", " +
                   std::to_string(m.categories) + ", " + (m.id <= 5 ? sessionHash().toSQLString() : "NULL") + ");\n";
            sql += "INSERT INTO MediaKeywords (docid, Keywords) VALUES (" + std::to_string(m.id) + ", " +
                   text(m.keywords) + ");\n";
        }
        const auto face = [&](uint32_t id, uint32_t medium, const QZHash& person) {
            sql += "INSERT INTO FaceRectangle (Id, UniqueHash, MediaHash, PersonHash, Ignore, Height) VALUES (" +
                   std::to_string(id) + ", " + named("face " + std::to_string(id)).toSQLString() + ", " +
                   media[medium - 1].hash.toSQLString() + ", " + person.toSQLString() + ", 0, 1);\n";
        };
        face(1, 1, person1());
        face(2, 2, person1());
        face(3, 3, person1());
        face(4, 3, person2());
        face(5, 4, person2());
        face(6, 5, QZHash());
        for (const auto& [id, medium, order] :
             std::vector<std::tuple<int, uint32_t, int>>{{1, 2, 3}, {2, 4, 2}, {3, 6, 1}})
            sql += "INSERT INTO MediaAlbumLink (Id, UniqueHash, SourceResourceHash, TargetResourceHash, DisplayOrder) "
                   "VALUES (" +
                   std::to_string(id) + ", " + named("link " + std::to_string(id)).toSQLString() + ", " +
                   media[medium - 1].hash.toSQLString() + ", " + albumHash().toSQLString() + ", " +
                   std::to_string(order) + ");\n";
        auto connection = catalog.pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError);
        ASSERT_EQ(catalog.loadTransactedCaches(), QZDBError::NoError);
    }

    // The row ids the searcher's query yields, in row order; "error" entries make the comparison fail.
    std::vector<uint32_t> run(QZCatalogSearcher& searcher) {
        auto connection = catalog.pool.get();
        EXPECT_TRUE(connection);
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, &catalog);
        std::shared_ptr<QZDBResult> result;
        std::vector<uint32_t> ids;
        const QZDBError error = connection->query(builder, result, false);
        EXPECT_EQ(error, QZDBError::NoError) << builder.buildQuery();
        while (error == QZDBError::NoError && result->fetchNextRow() == QZDBError::NoError)
            ids.push_back(result->fetchUInt(0));
        return ids;
    }
    // The ids of the fixture media that satisfy `predicate`, ascending.
    std::vector<uint32_t> where(const std::function<bool(const Medium&)>& predicate) const {
        std::vector<uint32_t> ids;
        for (const Medium& m : media)
            if (predicate(m))
                ids.push_back(m.id);
        return ids;
    }

    QZTest::DatabaseCatalog catalog;
    const std::vector<Medium> media = makeMedia();
};

} // namespace QZTest::MediaCatalog
