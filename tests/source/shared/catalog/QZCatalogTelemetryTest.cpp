// Telemetry of the catalog over a real catalog database: counter changes collected in memory and persisted (sets,
// increments of either sign), changes kept while no connection can be had, the total up-time "TS", events stored,
// read and cleared, unknown extensions and the derived counters of library content.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalogSchema.h"
#include "QZCounters.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kHour = 3600 * kSecond;

class Services : public QZAppServiceCallbacks {
public:
    bool isSafeModeOn() override { return safeMode; }
    bool isTestMode() override { return testMode; }
    bool safeMode = false;
    bool testMode = false;
};

class TelemetryCatalog : public QZTest::DatabaseCatalog {
public:
    explicit TelemetryCatalog(Services* services) : DatabaseCatalog(true, services) {}
    tl::expected<QZDBPooledConnection, QZDBError> getDBConnection() override {
        if (noConnection)
            return tl::make_unexpected(QZDBError::DBCannotOpen);
        return DatabaseCatalog::getDBConnection();
    }
    bool noConnection = false;
};

QZCounter counter(const std::string& code) {
    return QZCounter{code};
}

class QZCatalogTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError); }

    void run(const std::string& sql) {
        auto connection = catalog->pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }
    // The stored counters, read straight from the table; the up-time "TS" only with `withUpTime`.
    std::map<std::string, int64_t> stored(bool withUpTime = false) {
        std::map<std::string, int64_t> values;
        auto connection = catalog->pool.get();
        EXPECT_TRUE(connection);
        QZSQLBlindTrustQueryBuilder query("SELECT Name, Value FROM Counters");
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(connection->query(query, result, false), QZDBError::NoError);
        while (result->fetchNextRow() == QZDBError::NoError)
            values[result->fetchString(0)] = result->fetchInt64(1);
        if (!withUpTime)
            values.erase("TS");
        return values;
    }
    std::optional<int64_t> storedValue(const std::string& name) {
        const auto values = stored(true);
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<int64_t>(it->second);
    }
    void persist() { catalog->persistTelemetry().wait(); }

    Services services;
    std::shared_ptr<TelemetryCatalog> catalog = std::make_shared<TelemetryCatalog>(&services);
};

TEST_F(QZCatalogTelemetryTest, ChangesArePersistedAsSetsAndIncrements) {
    struct Change {
        bool increment;
        int64_t value;
    };
    struct Case {
        const char* name;
        std::optional<int64_t> before; // the stored value, none: not stored
        std::vector<Change> changes;   // collected before one persist
        std::optional<int64_t> after;
    };
    const std::vector<Change> tenIncrements(10, Change{true, 1});
    const Case cases[] = {
        {"ten increments add their sum", 5, tenIncrements, 15},
        {"an increment of a new counter stores the delta", std::nullopt, {{true, 4}}, 4},
        {"a negative increment of a new counter", std::nullopt, {{true, -4}}, -4},
        {"a negative increment", 10, {{true, -3}}, 7},
        {"below zero", 2, {{true, -3}}, -1},
        {"back up from below zero", -5, {{true, 3}}, -2},
        {"a set after an increment replaces it", 10, {{true, 3}, {false, 5}}, 5},
        {"an increment after a set adds to it", 10, {{false, 5}, {true, 3}}, 8},
        {"an increment of zero changes nothing", std::nullopt, {{true, 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        run("DELETE FROM Counters");
        if (c.before)
            run("INSERT INTO Counters (Name, Value) VALUES ('K', " + std::to_string(*c.before) + ")");
        for (const Change& change : c.changes)
            change.increment ? catalog->incrementCounter(counter("K"), change.value, false)
                             : catalog->setCounter(counter("K"), change.value, false);
        persist();
        EXPECT_EQ(storedValue("K"), c.after) << c.name;
    }
}

TEST_F(QZCatalogTelemetryTest, PersistNowWritesAtOnceAndNothingPendingWritesNothing) {
    persist();
    EXPECT_TRUE(stored(true).empty()) << "not even the up-time";
    catalog->incrementCounter(counter("Y1f"), 2, true);
    EXPECT_EQ(storedValue("Y1f"), 2);
    const std::optional<int64_t> upTime = storedValue("TS");
    ASSERT_TRUE(upTime);
    EXPECT_LT(*upTime, 3600);
}

TEST_F(QZCatalogTelemetryTest, SafeModeIgnoresIncrementsButNotSets) {
    services.safeMode = true;
    catalog->incrementCounter(counter("I"), 1, false);
    catalog->setCounter(counter("S"), 9, false);
    catalog->logTelemetryEvent("E", "v", false, true);
    persist();
    EXPECT_EQ(storedValue("I"), std::nullopt);
    EXPECT_EQ(storedValue("S"), 9);
    EXPECT_TRUE(catalog->getTelemetryEvents().empty());
}

TEST_F(QZCatalogTelemetryTest, ChangesWithoutAConnectionAreKeptForTheNextPersist) {
    run("INSERT INTO Counters (Name, Value) VALUES ('A', 10), ('C', 1)");
    catalog->noConnection = true;
    catalog->incrementCounter(counter("A"), 5, false);
    catalog->incrementCounter(counter("C"), 4, false);
    catalog->logTelemetryEvent("first", "1", false, false);
    persist();
    catalog->noConnection = false;
    EXPECT_EQ(storedValue("A"), 10);

    // Changes collected meanwhile come after the kept ones.
    catalog->incrementCounter(counter("A"), 2, false);
    catalog->setCounter(counter("B"), 7, false);
    catalog->setCounter(counter("C"), 3, false);
    catalog->logTelemetryEvent("second", "2", false, false);
    persist();
    EXPECT_EQ(storedValue("A"), 17);
    EXPECT_EQ(storedValue("B"), 7);
    EXPECT_EQ(storedValue("C"), 3);
    EXPECT_EQ(catalog->getTelemetryEvents().size(), 2u);
}

TEST_F(QZCatalogTelemetryTest, UpTimeAddsTheStoredTotalOnce) {
    EXPECT_LT(catalog->getCalogUptime(), kHour) << "no stored total: this session only";

    auto fresh = std::make_shared<TelemetryCatalog>(&services);
    ASSERT_EQ(QZCatalogSchema::loadSchema(fresh->pool, false), QZDBError::NoError);
    {
        auto connection = fresh->pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries("INSERT INTO Counters (Name, Value) VALUES ('TS', 100)"),
                  QZDBError::NoError);
    }
    const int64_t upTime = fresh->getCalogUptime();
    EXPECT_GE(upTime, 100 * kSecond);
    EXPECT_LT(upTime, 100 * kSecond + kHour);

    // Persisting twice in a session stores the stored total plus this session, not twice.
    for (int i = 0; i < 2; ++i) {
        fresh->setCounter(counter("X"), i, false);
        fresh->persistTelemetry().wait();
    }
    auto connection = fresh->pool.get();
    QZSQLBlindTrustQueryBuilder query("SELECT Value FROM Counters WHERE Name = 'TS'");
    std::shared_ptr<QZDBResult> row;
    ASSERT_EQ(connection->queryRow(query, row, false), QZDBError::NoError);
    EXPECT_GE(row->fetchInt64(0), 100);
    EXPECT_LT(row->fetchInt64(0), 200);
}

TEST_F(QZCatalogTelemetryTest, UnreadUpTimeIsReadLaterAndNeverOverwritesTheTotal) {
    run("INSERT INTO Counters (Name, Value) VALUES ('TS', 100)");
    catalog->noConnection = true;
    EXPECT_LT(catalog->getCalogUptime(), kHour) << "the stored total could not be read";
    catalog->noConnection = false;
    catalog->setCounter(counter("X"), 1, false);
    persist();
    const std::optional<int64_t> total = storedValue("TS");
    ASSERT_TRUE(total);
    EXPECT_GE(*total, 100) << "the stored total was read before it was written";
    EXPECT_LT(*total, 200);
    EXPECT_GE(catalog->getCalogUptime(), 100 * kSecond);
}

TEST_F(QZCatalogTelemetryTest, EventsAreStoredReadAndClearedExactly) {
    catalog->configuration["sessionId"] = "12";
    catalog->logTelemetryEvent("import", "42 files", false, false);
    catalog->logTelemetryEvent("export", "", true, false);
    std::vector<QZCatalog::TelemetryEvent> events = catalog->getTelemetryEvents();
    ASSERT_EQ(events.size(), 2u);
    std::map<std::string, std::string> values;
    for (const auto& [time, upTime, name, value, session] : events) {
        values[name] = value;
        EXPECT_EQ(session, 12);
        EXPECT_GE(upTime, 0);
        EXPECT_LT(std::abs(time.time - QZDateTime::utcNow().time), 3600 * 1000);
    }
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"import", "42 files"}, {"export", ""}}));

    // A tuple differing in one field deletes nothing.
    for (int field = 0; field < 5; ++field) {
        QZCatalog::TelemetryEvent changed = events[0];
        switch (field) {
        case 0:
            std::get<0>(changed).time += 1;
            break;
        case 1:
            std::get<1>(changed) += 1;
            break;
        case 2:
            std::get<2>(changed) += "x";
            break;
        case 3:
            std::get<3>(changed) += "x";
            break;
        case 4:
            std::get<4>(changed) += 1;
            break;
        }
        catalog->clearTelemetryEvents({changed});
        EXPECT_EQ(catalog->getTelemetryEvents().size(), 2u) << "field " << field;
    }

    // An event logged after the read survives clearing what was read.
    catalog->logTelemetryEvent("later", "", true, false);
    catalog->clearTelemetryEvents(events);
    events = catalog->getTelemetryEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<2>(events[0]), "later");
}

TEST_F(QZCatalogTelemetryTest, EventsOfTestModeNeedForce) {
    services.testMode = true;
    catalog->logTelemetryEvent("skipped", "", true, false);
    catalog->logTelemetryEvent("forced", "", true, true);
    const auto events = catalog->getTelemetryEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<2>(events[0]), "forced");
}

TEST_F(QZCatalogTelemetryTest, ReadsDegradeWithoutAConnection) {
    catalog->logTelemetryEvent("e", "", true, false);
    const auto events = catalog->getTelemetryEvents();
    catalog->noConnection = true;
    EXPECT_TRUE(catalog->getTelemetryCounters().empty());
    EXPECT_TRUE(catalog->getTelemetryEvents().empty());
    catalog->clearTelemetryEvents(events);
    catalog->noConnection = false;
    EXPECT_EQ(catalog->getTelemetryEvents().size(), 1u);
}

TEST_F(QZCatalogTelemetryTest, CountersReportFreeSpaceOfThePicturesVolume) {
    run("INSERT INTO Counters (Name, Value) VALUES ('AB', 3)");
    std::map<std::string, uint64_t> counters = catalog->getTelemetryCounters();
    EXPECT_EQ(counters.count("FS"), 0u) << "no pictures directory";
    EXPECT_EQ(counters["AB"], 3u);

    catalog->picturesDirectory = QZFSPath(catalog->dir.path());
    counters = catalog->getTelemetryCounters();
    EXPECT_EQ(counters.count("FS"), 1u);
    EXPECT_EQ(counters["AB"], 3u);
}

TEST_F(QZCatalogTelemetryTest, UnknownExtensionsUpToNineCharacters) {
    catalog->logUnknownFileExtensionImport("heic");
    catalog->logUnknownFileExtensionImport("heic");
    catalog->logUnknownFileExtensionImport("abcdefghi");
    catalog->logUnknownFileExtensionImport("abcdefghij");
    persist();
    const auto values = stored();
    EXPECT_EQ(values.at(".heic"), 2);
    EXPECT_EQ(values.at(".abcdefghi"), 1);
    EXPECT_EQ(values.count(".abcdefghij"), 0u);
}

TEST_F(QZCatalogTelemetryTest, ResourceCountersChangeOnlyWithTheTotals) {
    using Type = QZMediaFileType;
    run("INSERT INTO Event (Id, UniqueHash) VALUES (1, x'01'), (2, x'02')");
    catalog->updateResourceTelemetryCounters(
        {{Type::RAW, {1000, 900, 0, 2}}, {Type::Preview, {70, 70, 0, 0}}, {Type::NoType, {5, 0, 0, 1}}});
    EXPECT_EQ(stored(), (std::map<std::string, int64_t>{
                            {"SR", 1000}, {"CMR", 2}, {"SP", 70}, {"SO", 5}, {"CMO", 1}, {"CRE", 2}}));

    // Unchanged totals set nothing; a changed type sets its own counters only.
    run("DELETE FROM Counters");
    catalog->updateResourceTelemetryCounters({{Type::RAW, {1000, 900, 0, 2}}, {Type::Preview, {70, 70, 0, 0}}});
    EXPECT_TRUE(stored().empty());
    catalog->updateResourceTelemetryCounters({{Type::RAW, {1000, 900, 0, 3}}});
    EXPECT_EQ(stored(), (std::map<std::string, int64_t>{{"SR", 1000}, {"CMR", 3}}));

    run("DELETE FROM Counters; DELETE FROM Event WHERE Id = 2");
    catalog->updateResourceTelemetryCounters({{Type::RAW, {1000, 900, 0, 3}}});
    EXPECT_EQ(stored(), (std::map<std::string, int64_t>{{"CRE", 1}}));
}

} // namespace
