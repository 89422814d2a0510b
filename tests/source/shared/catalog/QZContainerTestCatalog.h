// QZContainerTest: a small library in the real schema for the container questions: a folder tree, an album tree
// and two events with categories, six media placed in them, faces, places, import sessions, and in each tree a
// pair of containers whose parent links form a cycle. Made shared, so that the folder cache can be loaded.
#pragma once

#include "QZDBTransactionScope.h"
#include "QZSearcherTestSupport.h"
#include "QZTransactedCaches.h"

#include <memory>
#include <string>

namespace QZContainerTest {

using QZSearcherTest::hashOf;
using QZSearcherTest::SchemaCatalog;

// Folders: R (root) holds A and B, C lies in A; X and Y are each other's parent.
inline QZHash folderR() {
    return hashOf(0x10);
}
inline QZHash folderA() {
    return hashOf(0x11);
}
inline QZHash folderB() {
    return hashOf(0x12);
}
inline QZHash folderC() {
    return hashOf(0x13);
}
inline QZHash folderX() {
    return hashOf(0x18);
}
inline QZHash folderY() {
    return hashOf(0x19);
}
// Albums: T (top) holds T1 and T2, T11 lies in T1; Z1 and Z2 are each other's parent.
inline QZHash albumT() {
    return hashOf(0x20);
}
inline QZHash albumT1() {
    return hashOf(0x21);
}
inline QZHash albumT2() {
    return hashOf(0x22);
}
inline QZHash albumT11() {
    return hashOf(0x23);
}
inline QZHash albumZ1() {
    return hashOf(0x28);
}
inline QZHash albumZ2() {
    return hashOf(0x29);
}
// Events: E1 spans 1,000 to 2,000 ms, its child E2 1,400 to 1,800 ms.
inline QZHash eventE1() {
    return hashOf(0x30);
}
inline QZHash eventE2() {
    return hashOf(0x31);
}
// Media 1 to 6.
inline QZHash medium(uint8_t id) {
    return hashOf(static_cast<uint8_t>(0x40 + id));
}
inline QZHash place() {
    return hashOf(0x50);
}
inline QZHash person() {
    return hashOf(0x51);
}
inline QZHash sessionWithMedia() {
    return hashOf(0x60);
}
inline QZHash sessionWithoutMedia() {
    return hashOf(0x61);
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string sql;
        const auto blob = [](const QZHash& hash) { return hash.empty() ? std::string("x''") : hash.toSQLString(); };
        // Categories: A 2, B 4, C 6 (2 and 4), R and the cycle none.
        const std::tuple<int, QZHash, QZHash, int> folders[] = {
            {1, folderR(), QZHash(), 0},  {2, folderA(), folderR(), 2}, {3, folderB(), folderR(), 4},
            {4, folderC(), folderA(), 6}, {5, folderX(), folderY(), 0}, {6, folderY(), folderX(), 0}};
        for (const auto& [id, hash, parent, categories] : folders)
            sql += "INSERT INTO Folder (Id, UniqueHash, ParentFolderHash, Categories, FSPathChanged) VALUES (" +
                   std::to_string(id) + ", " + blob(hash) + ", " + blob(parent) + ", " + std::to_string(categories) +
                   ", 0);\n";
        // Categories: T 2, T1 4, T2 0; stored recursive counts T1 5, T2 0.
        const std::tuple<int, QZHash, QZHash, int, int> albums[] = {
            {11, albumT(), QZHash(), 2, 0},    {12, albumT1(), albumT(), 4, 5},  {13, albumT2(), albumT(), 0, 0},
            {14, albumT11(), albumT1(), 0, 0}, {15, albumZ1(), albumZ2(), 0, 0}, {16, albumZ2(), albumZ1(), 0, 0}};
        for (const auto& [id, hash, parent, categories, recursive] : albums)
            sql += "INSERT INTO Album (Id, UniqueHash, ParentAlbumHash, Categories, RecursiveChildMedia, "
                   "FSPathChanged) VALUES (" +
                   std::to_string(id) + ", " + blob(hash) + ", " + blob(parent) + ", " + std::to_string(categories) +
                   ", " + std::to_string(recursive) + ", 0);\n";
        sql += "INSERT INTO Event (Id, UniqueHash, ParentEventHash, StartDateTime, EndDateTime, FSPathChanged) "
               "VALUES (21, " +
               blob(eventE1()) + ", x'', 1000, 2000, 0), (22, " + blob(eventE2()) + ", " + blob(eventE1()) +
               ", 1400, 1800, 0);\n";
        // Medium, folder, range start and end, rating, album.
        const std::tuple<uint8_t, QZHash, int, int, int, QZHash> media[] = {
            {1, folderA(), 1500, 1500, 3, albumT1()},  // one instant inside E1 and E2
            {2, folderC(), 1900, 2500, 0, albumT11()}, // a range overlapping E1's end
            {3, folderB(), 1000, 1000, 1, albumT1()},  // exactly at E1's start: in no event
            {4, folderB(), 5000, 5000, -1, albumT1()}, // rejected
            {5, folderX(), 7000, 7000, 2, QZHash()},   {6, folderB(), 0, 0, 2, albumT()}};
        for (const auto& [id, folder, start, end, rating, album] : media) {
            sql += "INSERT INTO Media (Id, UniqueHash, ContainingFolderHash, DateRangeStart, DateRangeEnd, "
                   "StarRating, PlaceHash, ImportSessionHash) VALUES (" +
                   std::to_string(id) + ", " + blob(medium(id)) + ", " + blob(folder) + ", " + std::to_string(start) +
                   ", " + std::to_string(end) + ", " + std::to_string(rating) + ", " +
                   (id == 1 ? blob(place()) : "NULL") + ", " + (id == 2 ? blob(sessionWithMedia()) : "NULL") + ");\n";
            sql += "INSERT INTO Resource (Id, UniqueHash) VALUES (" + std::to_string(id) + ", " + blob(medium(id)) +
                   ");\n";
            if (!album.empty())
                sql += "INSERT INTO MediaAlbumLink (Id, UniqueHash, SourceResourceHash, TargetResourceHash) VALUES (" +
                       std::to_string(id) + ", " + blob(hashOf(static_cast<uint8_t>(0x70 + id))) + ", " +
                       blob(medium(id)) + ", " + blob(album) + ");\n";
        }
        sql += "INSERT INTO FaceRectangle (Id, UniqueHash, MediaHash, PersonHash) VALUES (1, " + blob(hashOf(0x80)) +
               ", " + blob(medium(1)) + ", " + blob(person()) + ");\n";
        sql += "INSERT INTO ImportSession (Id, UniqueHash, Source, StartDateTime) VALUES (1, " +
               blob(sessionWithMedia()) + ", 'card', 100), (2, " + blob(sessionWithoutMedia()) + ", 'scan', 200);\n";
        // The indexes the cache loaders name.
        sql += "CREATE INDEX Rejected ON Media (ContainingFolderHash, StarRating, DateRangeStart, DateRangeEnd);\n"
               "CREATE INDEX MediaNeedsId ON Media (NeedsId);\n";
        catalog->exec(sql);

        // The folder cache, as the catalog fills it when it opens.
        catalog->getTransactedCaches().init(catalog);
        QZDBTransactionScope scope(catalog.get(), false);
        ASSERT_EQ(catalog->getTransactedCaches().loadCache(catalog.get()), QZDBError::NoError);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }

    // Column 0 of every row of `sql` as integers.
    std::vector<int64_t> column(const std::string& sql) {
        std::vector<int64_t> values;
        auto connection = catalog->getDBConnection();
        EXPECT_TRUE(connection);
        QZSQLSELECTQueryBuilder query("*", "(" + sql + ")", false, false);
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(connection->query(query, result, false), QZDBError::NoError) << sql;
        while (result && result->fetchNextRow() == QZDBError::NoError)
            values.push_back(result->fetchInt64(0));
        return values;
    }

    std::shared_ptr<SchemaCatalog> catalog = std::make_shared<SchemaCatalog>();
};

} // namespace QZContainerTest
