// Tests of the media queries that look up albums, categories, date keywords, events, folders and import sessions:
// the WHERE text and bound values that search strings build in a media searcher, and the media they find in the
// catalog of 30 media with named folders, albums, events, import sessions and devices.
#include "QZCatalogMediaSearcher.h"
#include "QZMediaCatalogFixture.h"
#include "QZSearchStringParse.h"
#include "QZSearchStringParser.h"
#include "QZSearchStringQueries.h"
#include "QZSearchVisitor.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZTest::MediaCatalog;
using TextLevel = QZInstrumentation::TextLevel;

std::shared_ptr<QZCatalogSearchBinder> parsed(const std::string& text) {
    auto root = std::make_shared<QZCatalogSearchBinder>("root");
    QZSearchStringParse parse(text);
    if (auto* tree = dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree())) {
        QZSearchVisitor visitor(root.get());
        visitor.visitMainQ(tree);
    }
    root->fixParentPointersRecursive();
    return root;
}

QZHash eventHash(int n) {
    return named("event " + std::to_string(n));
}
QZHash session2() {
    return named("session 2");
}
QZHash session3() {
    return named("session 3");
}
constexpr int64_t kImport2 = kBase + 100 * kDay;

struct Built {
    std::string where;
    std::vector<std::string> values;
};

class QZSearchStringQueriesContainers : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        std::string sql;
        for (const auto& [hash, parent, name] :
             std::vector<std::tuple<QZHash, QZHash, std::string>>{{rootHash(), QZHash(), "root"},
                                                                  {folderA(), rootHash(), "Trips"},
                                                                  {folderB(), rootHash(), "Home"},
                                                                  {folderC(), folderA(), "Rome"}})
            sql += "UPDATE Folder SET Name = '" + name + "' WHERE UniqueHash = " + hash.toSQLString() +
                   " AND ParentFolderHash IS " + (parent.empty() ? "NULL" : parent.toSQLString()) + ";\n";
        sql += "INSERT INTO Album (UniqueHash, Name) VALUES (" + albumHash().toSQLString() + ", 'Summer 2020');\n";
        sql += "INSERT INTO Album (UniqueHash, Name) VALUES (" + named("winter").toSQLString() + ", 'Winter');\n";
        // Events: a date scope over media 3 to 5; a folder scope on Home narrowed to flagged media; a filter naming
        // its own event, beside a rating; a filter naming its event only.
        const auto event = [&](int n, const std::string& name, const std::string& sourceId, int64_t start, int64_t end,
                               const std::string& filter) {
            sql += "INSERT INTO Event (UniqueHash, KindCode, Name, SourceId, StartDateTime, EndDateTime, Filter) "
                   "VALUES (" +
                   eventHash(n).toSQLString() + ", 15, '" + name + "', '" + sourceId + "', " + std::to_string(start) +
                   ", " + std::to_string(end) + ", '" + filter + "');\n";
        };
        event(1, "Birthday party", "", kBase + 3 * kDay, kBase + 5 * kDay, "");
        event(2, "Home days", folderB().toString(false), 0, 0, "flag:true");
        event(3, "Loop", "", kBase, kBase + 40 * kDay, "eventhash:" + eventHash(3).toString(false) + " OR rating:4");
        event(4, "Only loop", "", kBase, kBase + 40 * kDay, "eventhash:" + eventHash(4).toString(false));
        // Import sessions: media 1 to 5 from device 3 at time 0, media 6 to 8 from device 7 on day 100, the
        // others from no device on day 101.
        sql += "UPDATE ImportSession SET DeviceId = 3;\n";
        sql += "INSERT INTO ImportSession (UniqueHash, DeviceId, Source, StartDateTime) VALUES (" +
               session2().toSQLString() + ", 7, 'phone', " + std::to_string(kImport2) + ");\n";
        sql += "UPDATE Media SET ImportSessionHash = " + session2().toSQLString() + " WHERE Id BETWEEN 6 AND 8;\n";
        // The other media come from a session without a device.
        sql += "INSERT INTO ImportSession (UniqueHash, Source, StartDateTime) VALUES (" + session3().toSQLString() +
               ", 'scan', " + std::to_string(kImport2 + kDay) + ");\n";
        sql += "UPDATE Media SET ImportSessionHash = " + session3().toSQLString() + " WHERE Id > 8;\n";
        sql += "INSERT INTO NetworkNode (DeviceId, NodeName) VALUES (3, 'card reader'), (7, 'phone');\n";
        sql += "UPDATE Media SET EffectiveCategories = Categories;\n";
        auto connection = catalog.pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError);
        ASSERT_EQ(catalog.loadTransactedCaches(), QZDBError::NoError);
        catalog.deviceNames[7] = "Pixel Phone";
        catalog.categoryMasks["Family"] = 4;
    }

    // The media the search finds, ascending.
    std::vector<uint32_t> find(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        std::vector<uint32_t> ids = run(searcher);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The statement after "SELECT OBJ.Id AS Id FROM Media AS OBJ " and its bound values as SQL literals.
    Built sql(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, &catalog);
        Built built{builder.buildQuery(), {}};
        const std::string head = "SELECT OBJ.Id AS Id FROM Media AS OBJ ";
        EXPECT_EQ(built.where.rfind(head, 0), 0u) << built.where;
        built.where.erase(0, head.size());
        for (const QZSQLVariant& value : builder.bindings) {
            std::string literal = value.toString();
            built.values.push_back(literal.substr(0, literal.find("=>")));
        }
        return built;
    }
};

struct Case {
    std::string search;
    std::string where;
    std::vector<std::string> values;
    std::function<bool(const Medium&)> expected;
};

// A hash as its bound value prints.
std::string literal(const QZHash& hash) {
    return "x'" + hash.toString(false) + "'";
}

TEST_F(QZSearchStringQueriesContainers, ContainerTermsBuildBoundConditionsAndFindTheirMedia) {
    const auto in = [](std::vector<uint32_t> ids) {
        return [ids](const Medium& m) { return std::count(ids.begin(), ids.end(), m.id) > 0; };
    };
    const auto none = [](const Medium&) { return false; };
    const auto all = [](const Medium&) { return true; };
    const std::string B = literal(folderB());
    const std::string nothingId = " WHERE ((1=0 /*OBJ.Id*/ ))";
    const std::string nothingSession = " WHERE ((1=0 /*OBJ.ImportSessionHash*/ ))";
    const auto today = QZSearchStringQueries::dateRangesPeriod(QZString(std::string("Today")), QZDateTime::localNow());
    ASSERT_TRUE(today);
    const std::vector<std::string> todayValues{std::to_string(today->second.time), std::to_string(today->first.time)};
    const std::string todayRange = " ((OBJ.DateRangeStart <= ?1)) ) AND ( ((OBJ.DateRangeEnd >= ?2)) ";
    const Case cases[] = {
        // Albums by name; none named: nothing, or negated nothing excluded.
        {"album:summer", " WHERE ((OBJ.Id IN (?1,?2,?3)))", {"2", "4", "6"}, in({2, 4, 6})},
        {"-album:summer",
         " WHERE ((OBJ.Id NOT IN (?1,?2,?3)))",
         {"2", "4", "6"},
         [](const Medium& m) { return m.id != 2 && m.id != 4 && m.id != 6; }},
        {"album:winter", nothingId, {}, none},
        {"album:nowhere", nothingId, {}, none},
        {"-album:nowhere", "", {}, all},
        // Folders by name and by hash.
        {"folder:home", " WHERE ((OBJ.ContainingFolderHash = ?1))", {B}, [](const Medium& m) { return m.id % 3 == 1; }},
        {"-folder:home",
         " WHERE ((OBJ.ContainingFolderHash != ?1))",
         {B},
         [](const Medium& m) { return m.id % 3 != 1; }},
        {"folder:nowhere", " WHERE ((1=0 /*OBJ.ContainingFolderHash*/ ))", {}, none},
        {"-folder:nowhere", "", {}, all},
        {"folderhash:" + folderB().toString(false),
         " WHERE ((OBJ.ContainingFolderHash = ?1))",
         {B},
         [](const Medium& m) { return m.id % 3 == 1; }},
        {"-folderhash:" + folderB().toString(false),
         " WHERE ((OBJ.ContainingFolderHash != ?1))",
         {B},
         [](const Medium& m) { return m.id % 3 != 1; }},
        {"folderhash:" + named("no folder").toString(false),
         " WHERE ((OBJ.ContainingFolderHash = ?1))",
         {literal(named("no folder"))},
         none},
        // Categories by title.
        {"categories:Family",
         " WHERE (( ((OBJ.EffectiveCategories & ?1 = ?1)) ))",
         {"4"},
         [](const Medium& m) { return (m.categories & 4) != 0; }},
        {"-categories:Family",
         " WHERE (( NOT ((OBJ.EffectiveCategories & ?1 = ?1)) ))",
         {"4"},
         [](const Medium& m) { return (m.categories & 4) == 0; }},
        {"categories:nothing", " WHERE ((1=0 /*OBJ.EffectiveCategories*/ ))", {}, none},
        {"-categories:nothing", "", {}, all},
        // Events by name and by hash: a date scope, a folder scope narrowed by a filter, filters naming their own
        // event (beside a rating, and alone).
        {"event:party", " WHERE ((OBJ.Id IN (?1,?2,?3)))", {"3", "4", "5"}, in({3, 4, 5})},
        {"-event:party",
         " WHERE ((OBJ.Id NOT IN (?1,?2,?3)))",
         {"3", "4", "5"},
         [](const Medium& m) { return m.id < 3 || m.id > 5; }},
        {"event:nomatch", nothingId, {}, none},
        {"-event:nomatch", "", {}, all},
        {"eventhash:" + eventHash(1).toString(false),
         " WHERE ((OBJ.Id IN (?1,?2,?3)))",
         {"3", "4", "5"},
         in({3, 4, 5})},
        {"eventhash:" + eventHash(2).toString(false),
         " WHERE ((OBJ.Id IN (?1,?2,?3)))",
         {"4", "16", "28"},
         in({4, 16, 28})},
        {"eventhash:" + eventHash(3).toString(false),
         " WHERE ((OBJ.Id IN (?1,?2,?3,?4)))",
         {"5", "12", "19", "26"},
         [](const Medium& m) { return m.rating == 4; }},
        {"eventhash:" + eventHash(4).toString(false), nothingId, {}, none},
        {"eventflag:remember", nothingId, {}, none},
        {"-eventflag:remember", "", {}, all},
        // Import sessions by device (name or number) and by start.
        {"importdevice:\"pixel phone\"", " WHERE ((OBJ.ImportSessionHash = ?1))", {literal(session2())}, in({6, 7, 8})},
        {"importdevice:3", " WHERE ((OBJ.ImportSessionHash = ?1))", {literal(sessionHash())}, in({1, 2, 3, 4, 5})},
        {"-importdevice:3",
         " WHERE ((OBJ.ImportSessionHash != ?1))",
         {literal(sessionHash())},
         [](const Medium& m) { return m.id > 5; }},
        {"importdevice:9", nothingSession, {}, none},
        {"-importdevice:9", "", {}, all},
        {"importdate:2020-04-10", " WHERE ((OBJ.ImportSessionHash = ?1))", {literal(session2())}, in({6, 7, 8})},
        {"importdate:[2020-04-10 TO 2020-04-11]",
         " WHERE ((OBJ.ImportSessionHash IN (?1,?2)))",
         {literal(session3()), literal(session2())},
         [](const Medium& m) { return m.id > 5; }},
        {"-importdate:2020-04-10",
         " WHERE ((OBJ.ImportSessionHash != ?1))",
         {literal(session2())},
         [](const Medium& m) { return m.id <= 5 || m.id > 8; }},
        {"importdate:2021-01-01", nothingSession, {}, none},
        {"folderhash:*", " WHERE ((OBJ.ContainingFolderHash != 0))", {}, all},
        {"importdevice:*",
         " WHERE ((OBJ.ImportSessionHash IN (?1,?2)))",
         {literal(session2()), literal(sessionHash())},
         [](const Medium& m) { return m.id <= 8; }},
        // Date keywords: the media are dated 2020.
        {"dateranges:today", " WHERE ((" + todayRange + "))", todayValues, none},
        {"-dateranges:today", " WHERE ( NOT ((" + todayRange + ")))", todayValues, all},
    };
    for (const Case& c : cases) {
        const Built built = sql(c.search);
        EXPECT_EQ(built.where, c.where) << c.search;
        EXPECT_EQ(built.values, c.values) << c.search;
        EXPECT_EQ(find(c.search), where(c.expected)) << c.search << "\n" << built.where;
    }
}

TEST_F(QZSearchStringQueriesContainers, LoopsThroughEventFiltersAndFailedLookUpsAreReported) {
    {
        QZTest::LogCapture capture;
        EXPECT_EQ(find("eventhash:" + eventHash(4).toString(false)), std::vector<uint32_t>{});
        const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("Event filter refers back to its events: " + eventHash(4).toString(false)),
                  std::string::npos)
            << lines[0];
    }
    {
        QZTest::LogCapture capture;
        EXPECT_EQ(find("eventflag:\" Remember \""), std::vector<uint32_t>{});
        const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("Event flags are not searchable:  Remember "), std::string::npos) << lines[0];
    }
    {
        auto connection = catalog.pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries("DROP TABLE Album;"), QZDBError::NoError);
        QZTest::LogCapture capture;
        EXPECT_EQ(find("album:summer"), std::vector<uint32_t>{});
        const std::vector<std::string> lines = capture.lines(TextLevel::Warning);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Search sub-query on Album failed with error"), std::string::npos) << lines.back();
    }
}

TEST_F(QZSearchStringQueriesContainers, OneImportMomentSelectsTheSessionsStartedWithinItsSecond) {
    struct Case {
        int64_t moment;
        std::vector<QZHash> sessions;
        bool nothing;
    };
    const Case cases[] = {
        {kImport2, {session2()}, false},
        {kImport2 - 1, {session2()}, false},
        {kImport2 - 1001, {}, true},
        {QZDateTime::kEmptyTime, {session3()}, false}, // the start of the last session with media
    };
    for (const Case& c : cases) {
        QZCatalogSearchBinder binder("root");
        binder.virtualImportDate.addWithoutConstraining({QZDateTime::fromUnixEpochMS(c.moment, 0)}, {});
        QZSearchStringQueries::executeMediaQuery_Importdate(binder, &catalog, 0);
        EXPECT_EQ(binder.importSessionHash.values, c.sessions) << c.moment;
        EXPECT_EQ(binder.importSessionHash.modifiers().ReturnNothing, c.nothing) << c.moment;
    }
}

TEST(QZSearchStringQueriesDateRanges, KeywordsNameTheirPeriodsAtAGivenTime) {
    struct Case {
        const char* keyword;
        QZDateTime now;
        QZDateTime from;
        QZDateTime to;
    };
    const QZDateTime newYear(2024, 0, 1, 0, 5, 0, 0);
    const QZDateTime march(2023, 2, 1, 0, 10, 0, 0);
    const Case cases[] = {
        {"Today", newYear, QZDateTime(2024, 0, 1, 0, 0, 0, 0), QZDateTime(2024, 0, 1, 23, 59, 59, 999)},
        {"YESTERDAY", newYear, QZDateTime(2023, 11, 31, 0, 0, 0, 0), QZDateTime(2023, 11, 31, 23, 59, 59, 999)},
        {"yesterday", march, QZDateTime(2023, 1, 28, 0, 0, 0, 0), QZDateTime(2023, 1, 28, 23, 59, 59, 999)},
        {"Last24", newYear, QZDateTime(2023, 11, 31, 0, 5, 0, 0), newYear},
        {"ThisMonth", march, QZDateTime(2023, 2, 1, 0, 0, 0, 0), QZDateTime(2023, 2, 31, 23, 59, 59, 999)},
        {"LastMonth", newYear, QZDateTime(2023, 11, 1, 0, 0, 0, 0), QZDateTime(2023, 11, 31, 23, 59, 59, 999)},
        {"Last7days", newYear, QZDateTime(2023, 11, 25, 0, 0, 0, 0), newYear},
        {"ThisYear", march, QZDateTime(2023, 0, 1, 0, 0, 0, 0), QZDateTime(2023, 11, 31, 23, 59, 59, 999)},
        {"LastYear", newYear, QZDateTime(2023, 0, 1, 0, 0, 0, 0), QZDateTime(2023, 11, 31, 23, 59, 59, 999)},
        {"Last365", march, QZDateTime(2022, 2, 1, 0, 0, 0, 0), march},
    };
    for (const Case& c : cases) {
        const auto period = QZSearchStringQueries::dateRangesPeriod(QZString(std::string(c.keyword)), c.now);
        ASSERT_TRUE(period) << c.keyword;
        const int64_t from = period->first.time, to = period->second.time;
        EXPECT_EQ(from, int64_t(c.from.time)) << c.keyword;
        EXPECT_EQ(to, int64_t(c.to.time)) << c.keyword;
    }
    EXPECT_FALSE(QZSearchStringQueries::dateRangesPeriod(QZString(std::string("Tomorrow")), newYear));
    EXPECT_FALSE(QZSearchStringQueries::dateRangesPeriod(QZString(std::string(" today")), newYear));
}

TEST(QZSearchStringQueriesDateRanges, AWordThatNamesNoPeriodRepeatsThePreviousOne) {
    const auto spanOf = [](std::vector<std::string> words) {
        QZCatalogSearchBinder binder("root");
        std::vector<QZString> values;
        for (const std::string& word : words)
            values.emplace_back(word);
        binder.virtualDateRanges.values = values; // in the order given
        QZSearchStringQueries::executeMediaQuery_DateRanges(binder, nullptr, 0);
        return std::pair(binder.dateRangeEnd.values, binder.dateRangeStart.values);
    };
    const auto today = spanOf({"Today"});
    ASSERT_EQ(today.first.size(), 1u);
    EXPECT_EQ(spanOf({"Today", "someday"}), today);
    EXPECT_TRUE(spanOf({"someday", "never"}).first.empty());
    const auto both = spanOf({"Yesterday", "Today"});
    const int64_t bothFrom = both.first.front().time, todayFrom = today.first.front().time;
    EXPECT_EQ(bothFrom, todayFrom - QZDateTime::kMsPerDay);
    EXPECT_EQ(both.second, today.second);

    QZCatalogSearchBinder policy("root");
    policy.push(QZSearchBinder::BindType::And, QZSearchBinder::BindType::And, "child")
        ->virtualDateRanges.addWithoutConstraining({QZString(std::string("Today"))}, {});
    QZSearchStringQueries::executeMediaQueriesForDevicePolicies(policy, nullptr, 0);
    EXPECT_EQ(policy.child(0).dateRangeEnd.values, today.first);
}

} // namespace
