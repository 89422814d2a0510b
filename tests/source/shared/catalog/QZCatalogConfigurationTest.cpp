// Tests of QZCatalogConfiguration over a real pooled SQLite catalog file holding the Configuration table.
#include "QZCatalogConfiguration.h"

#include "QZDBResult.h"
#include "QZDBTransactionScope.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTestSupport.h"
#include "QZTextNotificationListeners.h"
#include "QuozelSql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using QZInstrumentation::TextLevel;

class QZCatalogConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(exec(QuozelSql::createSimpleTables), QZDBError::NoError);
        // Writes of the value "refused" and deletes of the key "locked" fail inside SQLite.
        ASSERT_EQ(exec("CREATE TRIGGER RefuseValue BEFORE INSERT ON Configuration WHEN NEW.ConfigVal='refused' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                       "CREATE TRIGGER KeepLocked BEFORE DELETE ON Configuration WHEN OLD.ConfigKey='locked' "
                       "BEGIN SELECT RAISE(ABORT, 'locked'); END;"),
                  QZDBError::NoError);
    }

    QZDBError exec(const std::string& sql) {
        auto connection = catalog->getDBConnection();
        return connection ? connection->runSeriesOfNonQueries(sql) : connection.error();
    }
    // The row of `key` as the table holds it, "<none>" without one.
    std::string stored(const std::string& key) {
        auto connection = catalog->getDBConnection();
        QZSQLBlindTrustQueryBuilder builder("SELECT ConfigVal FROM Configuration WHERE ConfigKey='" + key + "'");
        std::shared_ptr<QZDBResult> result;
        return connection->queryRow(builder, result, false) == QZDBError::NoError ? result->fetchString(0) : "<none>";
    }

    std::shared_ptr<QZTest::DatabaseCatalog> catalog = std::make_shared<QZTest::DatabaseCatalog>();
    QZCatalogConfiguration config{catalog->pool, catalog->getUpsertMutex()};
};

TEST_F(QZCatalogConfigurationTest, ValuesRoundTripThroughCacheAndTable) {
    EXPECT_EQ(config.getConfigurationValue("idp", "none"), "none");
    ASSERT_EQ(config.setConfigurationValue("idp", "apple"), QZDBError::NoError);
    ASSERT_EQ(config.setConfigurationValue("cameraSupportVersion", 42), QZDBError::NoError);
    EXPECT_EQ(config.getConfigurationValue("idp", "none"), "apple") << "a cached absence is replaced by the write";
    EXPECT_EQ(stored("cameraSupportVersion"), "42");

    config.clearCachedConfiguation();
    EXPECT_EQ(config.getConfigurationValue("idp", ""), "apple");
    EXPECT_EQ(config.getConfigurationValue("cameraSupportVersion", ""), "42");

    ASSERT_EQ(config.clearConfigurationValue("idp"), QZDBError::NoError);
    EXPECT_EQ(stored("idp"), "<none>");
    EXPECT_EQ(config.getConfigurationValue("idp", "gone"), "gone");
    config.clearCachedConfiguation();
    EXPECT_EQ(config.getConfigurationValue("idp", "gone"), "gone");
}

TEST_F(QZCatalogConfigurationTest, AnAbsentKeyIsCachedAndAnsweredWithEachCallersDefault) {
    EXPECT_EQ(config.getConfigurationValue("picturesDir", "a"), "a");
    ASSERT_EQ(exec("INSERT INTO Configuration VALUES ('picturesDir', 'behind the cache')"), QZDBError::NoError);
    EXPECT_EQ(config.getConfigurationValue("picturesDir", "b"), "b") << "the absence is cached";
    config.clearCachedConfiguation();
    EXPECT_EQ(config.getConfigurationValue("picturesDir", "b"), "behind the cache");
}

TEST_F(QZCatalogConfigurationTest, AFailedWriteLeavesTheOldValueReadable) {
    ASSERT_EQ(config.setConfigurationValue("internalDir", "/data/old"), QZDBError::NoError);
    ASSERT_EQ(config.setConfigurationValue("locked", "kept"), QZDBError::NoError);

    EXPECT_NE(config.setConfigurationValue("internalDir", "refused"), QZDBError::NoError);
    EXPECT_EQ(config.getConfigurationValue("internalDir", ""), "/data/old");
    EXPECT_NE(config.setConfigurationValue("brandNew", "refused"), QZDBError::NoError);
    EXPECT_EQ(config.getConfigurationValue("brandNew", "default"), "default");
    EXPECT_NE(config.clearConfigurationValue("locked"), QZDBError::NoError);
    EXPECT_EQ(config.getConfigurationValue("locked", ""), "kept");
    EXPECT_EQ(stored("internalDir"), "/data/old");
}

TEST_F(QZCatalogConfigurationTest, WithoutAConnectionReadsGiveTheDefaultAndWritesFail) {
    QZDBConnectionPool closed;
    QZCatalogConfiguration unopened(closed, catalog->getUpsertMutex());
    EXPECT_EQ(unopened.getConfigurationValue("idp", "fallback"), "fallback");
    EXPECT_NE(unopened.setConfigurationValue("idp", "apple"), QZDBError::NoError);
    EXPECT_EQ(unopened.getConfigurationValue("idp", "fallback"), "fallback");
    EXPECT_FALSE(unopened.isFirstRunComplete());
}

TEST_F(QZCatalogConfigurationTest, RollbackRestoresTheCache) {
    ASSERT_EQ(config.setConfigurationValue("internalDir", "/data/old"), QZDBError::NoError);
    ASSERT_EQ(config.setConfigurationValue("picturesDir", "/pictures"), QZDBError::NoError);
    {
        QZDBTransactionScope scope(catalog.get(), false);
        ASSERT_EQ(config.setConfigurationValue("internalDir", "/data/new"), QZDBError::NoError);
        ASSERT_EQ(config.clearConfigurationValue("picturesDir"), QZDBError::NoError);
        ASSERT_EQ(config.setFirstRunComplete(), QZDBError::NoError);
        EXPECT_EQ(config.getConfigurationValue("internalDir", ""), "/data/new") << "visible before the commit";
        EXPECT_EQ(config.getConfigurationValue("picturesDir", "none"), "none");
        EXPECT_TRUE(config.isFirstRunComplete());
    } // abandoned: rolled back
    EXPECT_EQ(config.getConfigurationValue("internalDir", ""), "/data/old");
    EXPECT_EQ(config.getConfigurationValue("picturesDir", "none"), "/pictures");
    EXPECT_FALSE(config.isFirstRunComplete());

    {
        QZDBTransactionScope scope(catalog.get(), false);
        ASSERT_EQ(config.setConfigurationValue("internalDir", "/data/new"), QZDBError::NoError);
        ASSERT_EQ(scope.complete(), QZDBError::NoError);
    }
    EXPECT_EQ(config.getConfigurationValue("internalDir", ""), "/data/new");
    EXPECT_EQ(stored("internalDir"), "/data/new");
}

TEST_F(QZCatalogConfigurationTest, FirstRunIsCompleteOnlyWithTheStoredOne) {
    struct Case {
        const char* stored;
        bool complete;
    };
    for (const Case& c : {Case{"1", true}, Case{"yes", false}, Case{"", false}, Case{"true", false}}) {
        ASSERT_EQ(config.setConfigurationValue("firstRunCompleted", c.stored), QZDBError::NoError);
        config.clearCachedConfiguation();
        EXPECT_EQ(config.isFirstRunComplete(), c.complete) << "'" << c.stored << "'";
    }
    ASSERT_EQ(config.setFirstRunComplete(), QZDBError::NoError);
    EXPECT_EQ(stored("firstRunCompleted"), "1");
    EXPECT_TRUE(config.isFirstRunComplete());
}

TEST_F(QZCatalogConfigurationTest, SecretValuesNeverReachTheTextLog) {
    QZTest::LogCapture capture; // every text flag on
    for (const char* key : {"cookie", "TLS_PrivateKey", "TLS_Certificate", "quozel_auth", "rtoken"}) {
        ASSERT_EQ(config.setConfigurationValue(key, "SECRET-VALUE"), QZDBError::NoError) << key;
        config.clearCachedConfiguation();
        EXPECT_EQ(config.getConfigurationValue(key, ""), "SECRET-VALUE") << key;
        ASSERT_EQ(config.clearConfigurationValue(key), QZDBError::NoError) << key;
    }
    ASSERT_EQ(config.setConfigurationValue("Cookie", "public"), QZDBError::NoError) << "keys compare exactly";

    std::vector<std::string> all;
    for (TextLevel level :
         {TextLevel::Trace, TextLevel::Debug, TextLevel::Normal, TextLevel::Info, TextLevel::Warning, TextLevel::Error})
        for (const std::string& line : capture.lines(level))
            all.push_back(line);
    for (const std::string& line : all)
        EXPECT_EQ(line.find("SECRET-VALUE"), std::string::npos) << line;
    std::vector<std::string> configurationLines;
    for (const std::string& line : all)
        if (line.find("ConfigurationValue") != std::string::npos)
            configurationLines.push_back(line);
    // Only the clears of the secret keys are traced, and the trace masks even their marker.
    const std::vector<std::string> expected = {
        "SetConfigurationValue 'cookie' to '<masked>'",          "SetConfigurationValue 'TLS_PrivateKey' to '<masked>'",
        "SetConfigurationValue 'TLS_Certificate' to '<masked>'", "SetConfigurationValue 'quozel_auth' to '<masked>'",
        "SetConfigurationValue 'rtoken' to '<masked>'",          "SetConfigurationValue 'Cookie' to 'public'"};
    EXPECT_EQ(configurationLines, expected);
}

} // namespace
