// The result set of a catalog search: the lookup that resumes where it last found, removal and insertion by id,
// copies that share the row vector, moves, and rows read from a query.
#include "QZCatalogResourceResults.h"

#include "QZCatalogResults.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZMedia.h"
#include "QZRecordStoreCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QZPersistableObjectTypeEntry* const kMedia = QZMedia::Type;
const QZPersistableObjectTypeEntry* const kOther = QZPersistableObject::NoType;

// A result set of media rows with `ids`, in order.
QZCatalogResourceResults resultsOf(const std::vector<uint32_t>& ids, QZCatalog* catalog = nullptr) {
    QZCatalogResourceResults results(catalog);
    results.appendFromVectorIDs(ids, kMedia);
    return results;
}

std::vector<uint32_t> idsOf(const QZCatalogResourceResults& results) {
    std::vector<uint32_t> ids;
    for (const QZCatalogCursorResult& row : results.getResults())
        ids.push_back(row.id);
    return ids;
}

TEST(QZCatalogResourceResultsTest, ANewResultSetIsEmpty) {
    QZTest::FakeCatalog catalog;
    QZCatalogResourceResults results(&catalog);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(results.getSize(), 0u);
    EXPECT_EQ(results.getAtIndex(0), nullptr);
    EXPECT_EQ(results.find(1), -1);
    EXPECT_FALSE(results.remove(1));
    EXPECT_FALSE(results.remove(std::shared_ptr<QZResource>()));
}

TEST(QZCatalogResourceResultsTest, FindResumesAtTheLastHitInTheDirectionItLastMoved) {
    // Id 2 occurs three times: which one is found shows where each search started and which way it went.
    QZCatalogResourceResults results = resultsOf({1, 2, 3, 2, 5, 6, 2});
    struct Step {
        uint32_t id;
        int64_t expected;
        const char* why;
    } steps[] = {
        {2, 1, "after a reset: forward from row 0; the hit sets the direction backward"},
        {6, 5, "backward from row 1 to row 0, then from the last row down"},
        {2, 6, "forward from row 5, the hit lying after it"},
        {9, -1, "a miss"},
        {2, 6, "a miss leaves the memory: forward from row 6 again"},
        {3, 2, "forward from row 6, then round from row 0"},
        {2, 1, "the hit lay before the previous one: backward from row 2"},
        {5, 4, "backward from row 1, then from the last row down to row 2"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(results.find(s.id), s.expected) << "find(" << s.id << "): " << s.why;

    results.clear();
    results.appendFromVectorIDs({2, 2}, kMedia);
    EXPECT_EQ(results.find(2), 0) << "after clear the search starts at row 0";
    EXPECT_EQ(results.find(2), 0) << "backward from row 0 finds row 0 again";
}

TEST(QZCatalogResourceResultsTest, RemoveAndInsertById) {
    QZCatalogResourceResults results = resultsOf({7});
    EXPECT_FALSE(results.remove(8));
    EXPECT_EQ(results.getSize(), 1u);
    EXPECT_TRUE(results.remove(7));
    EXPECT_TRUE(results.empty());

    struct Case {
        const char* what;
        std::vector<uint32_t> rows;
        uint32_t beforeId;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"before the found row", {1, 2, 3}, 2, {1, 9, 2, 3}},
        {"before the first row", {1, 2, 3}, 1, {9, 1, 2, 3}},
        {"beforeId 0 appends", {1, 2, 3}, 0, {1, 2, 3, 9}},
        {"an absent beforeId appends", {1, 2, 3}, 4, {1, 2, 3, 9}},
        {"an empty result set appends", {}, 1, {9}},
    };
    for (const Case& c : cases) {
        QZCatalogResourceResults inserted = resultsOf(c.rows);
        inserted.insertResourceById(c.beforeId, 9, kOther);
        EXPECT_EQ(idsOf(inserted), c.expected) << c.what;
        EXPECT_EQ(inserted.getSize(), c.expected.size()) << c.what;
    }

    // A removal finds from a fresh start: the first of equal ids goes.
    QZCatalogResourceResults duplicates = resultsOf({4, 5, 4});
    EXPECT_EQ(duplicates.find(4), 0);
    EXPECT_EQ(duplicates.find(5), 1);
    EXPECT_EQ(duplicates.find(4), 2);
    EXPECT_TRUE(duplicates.remove(4));
    EXPECT_EQ(idsOf(duplicates), (std::vector<uint32_t>{5, 4}));

    QZTest::FakeCatalog catalog;
    auto media = std::make_shared<QZMedia>(&catalog);
    media->setId(5);
    EXPECT_TRUE(duplicates.remove(media));
    EXPECT_EQ(idsOf(duplicates), (std::vector<uint32_t>{4}));
}

TEST(QZCatalogResourceResultsTest, CopiesShareTheRowsButCountForThemselves) {
    QZCatalogResourceResults source = resultsOf({1, 2, 3});
    QZCatalogResourceResults copy = source;
    copy.appendResourceById(4, kMedia);
    EXPECT_EQ(idsOf(source), (std::vector<uint32_t>{1, 2, 3, 4})) << "the vector is shared";
    EXPECT_EQ(source.getSize(), 3u);
    EXPECT_EQ(copy.getSize(), 4u);
    EXPECT_EQ(source.find(4), -1) << "the source counts three rows";

    copy.swap(0, 3);
    EXPECT_EQ(source.getIDAtIndex(0), 4u);

    QZCatalogResourceResults cleared = source;
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(source.getResults().size(), 4u) << "clear gives the copy a vector of its own";

    // A copy that removes rows leaves the others counting more rows than the vector holds: positions beyond it
    // are refused, not read.
    copy.remove(1);
    copy.remove(2);
    ASSERT_EQ(copy.getResults().size(), 2u);
    EXPECT_EQ(source.getSize(), 3u);
    EXPECT_THROW(source.getIDAtIndex(2), std::out_of_range);
    EXPECT_THROW(source.find(99), std::out_of_range);
    EXPECT_EQ(source.find(3), 1);
}

TEST(QZCatalogResourceResultsTest, AppendTakesTheOtherVectorAndCount) {
    QZCatalogResourceResults results = resultsOf({1, 2});
    QZCatalogResourceResults other = resultsOf({3});
    results.append(&other);
    EXPECT_EQ(idsOf(results), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(results.getSize(), 3u);

    QZCatalogResourceResults sharing = results;
    results.append(&sharing);
    EXPECT_EQ(idsOf(results), (std::vector<uint32_t>{1, 2, 3, 1, 2, 3})) << "appending a copy of itself";
    EXPECT_EQ(results.getSize(), 6u);
    results.append(&results);
    EXPECT_EQ(results.getSize(), 12u);
    EXPECT_EQ(results.getIDAtIndex(11), 3u);
}

TEST(QZCatalogResourceResultsTest, AMoveTakesEverything) {
    QZTest::FakeCatalog catalog;
    QZCatalogResourceResults source = resultsOf({1, 2, 3}, &catalog);
    EXPECT_EQ(source.find(3), 2);
    QZCatalogResourceResults moved = std::move(source);
    EXPECT_EQ(moved.getSize(), 3u);
    EXPECT_EQ(moved.find(2), 1) << "the search memory came along: backward from row 2";
    EXPECT_EQ(source.getSize(), 0u); // NOLINT(bugprone-use-after-move): the moved-from state is specified

    QZCatalogResourceResults assigned(nullptr);
    assigned = std::move(moved);
    EXPECT_EQ(idsOf(assigned), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)
}

TEST(QZCatalogResourceResultsTest, RecordsAreLoadedOnlyForCountedPositionsWithACatalog) {
    QZTest::FakeCatalog catalog;
    QZCatalogResourceResults withCatalog = resultsOf({1, 2}, &catalog);
    QZCatalogResourceResults withoutCatalog = resultsOf({1, 2});
    for (int i : {-1, 2, 100})
        EXPECT_EQ(withCatalog.getAtIndex(i), nullptr) << i;
    EXPECT_EQ(withoutCatalog.getAtIndex(0), nullptr);
    QZCatalogResults<QZMedia> typed(&catalog);
    typed.appendResourceById(1, kMedia);
    EXPECT_EQ(typed.getAtIndexTyped(1), nullptr);
}

TEST(QZCatalogResourceResultsTest, ARecordIsLoadedFromTheCatalogByItsRowId) {
    auto catalog = std::make_shared<QZTest::RecordStoreCatalog>();
    auto stored = std::make_shared<QZMedia>(catalog.get());
    ASSERT_EQ(catalog->upsertResource(QZ_SOURCE_LOCATION, stored.get(), false, nullptr, false, QZDeviceId::Empty, false),
              QZDBError::NoError);
    QZCatalogResults<QZMedia> results(catalog.get());
    results.appendResourceById(stored->getId() + 1000, kMedia);
    results.appendResourceById(stored->getId(), kMedia);
    EXPECT_EQ(results.getAtIndexTyped(0), nullptr) << "no such row";
    std::shared_ptr<QZMedia> loaded = results.getAtIndexTyped(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getUniqueHash(), stored->getUniqueHash());
}

TEST(QZCatalogResourceResultsTest, AppendFromDataTakesEachObjectsIdAndKind) {
    QZTest::FakeCatalog catalog;
    QZCatalogResults<QZMedia> results(&catalog, {{1, kOther}});
    std::vector<std::shared_ptr<QZMedia>> media;
    for (uint32_t id : {10u, 11u}) {
        media.push_back(std::make_shared<QZMedia>(&catalog));
        media.back()->setId(id);
    }
    results.appendFromData(media);
    EXPECT_EQ(idsOf(results), (std::vector<uint32_t>{1, 10, 11}));
    EXPECT_EQ(results.getSize(), 3u);
    EXPECT_EQ(results.getResults()[2].typeEntry, kMedia);
}

class QZCatalogResourceResultsQueryTest : public ::testing::Test {
protected:
    std::shared_ptr<QZDBResult> run(const std::string& sql) {
        QZSQLBlindTrustQueryBuilder builder(sql);
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(connection.query(builder, result, false), QZDBError::NoError) << sql;
        return result;
    }

    QZTest::DatabaseCatalog catalog;
    QZDBPooledConnection connection = std::move(*catalog.getDBConnection());
};

TEST_F(QZCatalogResourceResultsQueryTest, RowsOfAQueryBecomeRowsOfTheGivenKind) {
    QZCatalogResourceResults results = resultsOf({1});
    auto result = run("SELECT column1 FROM (VALUES (5), (4294967295), (6))");
    EXPECT_EQ(results.appendFromResult(result, kOther), QZDBError::NoError);
    EXPECT_EQ(idsOf(results), (std::vector<uint32_t>{1, 5, 4294967295u, 6}));
    EXPECT_EQ(results.getSize(), 4u);
    EXPECT_EQ(results.getResults()[1].typeEntry, kOther);

    auto none = run("SELECT 1 WHERE 0");
    EXPECT_EQ(results.appendFromResult(none, kMedia), QZDBError::NoError);
    std::shared_ptr<QZDBResult> null;
    EXPECT_EQ(results.appendFromResult(null, kMedia), QZDBError::NoError);
    EXPECT_EQ(results.getSize(), 4u);
}

TEST_F(QZCatalogResourceResultsQueryTest, AFailingFetchIsReturnedAndEarlierRowsStay) {
    // abs() of the smallest integer fails while the row is computed, not when the statement is prepared; the
    // column keeps the argument from being computed once ahead of the rows.
    const std::string failing = "abs(column1 * 0 - 9223372036854775807 - 1)";
    QZCatalogResourceResults atOnce(nullptr);
    auto first = run("SELECT " + failing + " FROM (VALUES (1))");
    const QZDBError error = atOnce.appendFromResult(first, kMedia);
    EXPECT_NE(error, QZDBError::NoError);
    EXPECT_NE(error, QZDBError::NoMoreRows);
    EXPECT_TRUE(atOnce.empty());

    QZCatalogResourceResults partly(nullptr);
    auto later =
        run("SELECT CASE WHEN column1 < 3 THEN column1 ELSE " + failing + " END FROM (VALUES (1), (2), (3), (4))");
    EXPECT_EQ(partly.appendFromResult(later, kMedia), error);
    EXPECT_EQ(idsOf(partly), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(partly.getSize(), 2u);
}

} // namespace
