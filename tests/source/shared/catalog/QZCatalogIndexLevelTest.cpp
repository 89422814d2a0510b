// The catalog's index levels and rebuild on a real catalog database: what each level keeps, the transfer flag
// read from the catalog's configuration, failures reported to the caller, and a catalog without a database.
#include "QZCatalogIndexLevel.h"

#include "QZCatalogIndex.h"
#include "QZIndexTestCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using IndexLevel = QZCatalogIndexLevel::IndexLevel;
using QZIndexType = QZCatalogIndex::QZIndexType;

constexpr unsigned kCurrentVersion = 576;

// Which fixed indexes of the current version are in the file: "C" Core, "R" Replication, "F" Full, each once
// when at least one of that type is there, in that order.
std::string typesPresent(QZTest::IndexTestCatalog& catalog, bool transfer) {
    const auto stored = catalog.storedIndexes();
    const std::vector<QZIndexType> all{QZIndexType::Core, QZIndexType::Replication, QZIndexType::Full};
    bool seen[3] = {false, false, false};
    for (const auto& index : QZCatalogIndex::getIndexes())
        if (index.matches(all, transfer, kCurrentVersion) && stored.count(index.name))
            seen[static_cast<int>(index.type)] = true;
    return std::string(seen[0] ? "C" : "") + (seen[1] ? "R" : "") + (seen[2] ? "F" : "");
}

TEST(QZCatalogIndexLevelTest, EachLevelKeepsItsTypes) {
    QZTest::IndexTestCatalog catalog;
    catalog.load(false);
    struct Case {
        IndexLevel level;
        const char* expected;
    } cases[] = {
        {IndexLevel::Default, "CRF"},    {IndexLevel::None, "C"},
        {IndexLevel::Replication, "CR"}, {IndexLevel::Default, "CRF"},
        {IndexLevel::Replication, "CR"}, {static_cast<IndexLevel>(7), "CR"}, // an unknown level changes nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, c.level, kCurrentVersion), QZDBError::NoError);
        EXPECT_EQ(typesPresent(catalog, false), c.expected) << static_cast<int>(c.level);
    }
    EXPECT_TRUE(catalog.storedIndexes().count("MediaNeeds"));
}

TEST(QZCatalogIndexLevelTest, ATransferCatalogIsKnownByItsConfigurationValue) {
    QZTest::IndexTestCatalog catalog;
    catalog.load(true);
    catalog.configuration["transferCatalog"] = "1";
    ASSERT_EQ(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::Default, kCurrentVersion),
              QZDBError::NoError);
    const auto stored = catalog.storedIndexes();
    EXPECT_TRUE(stored.count("MediaFolderNeeds"));
    EXPECT_FALSE(stored.count("MediaAutoOriginalPriority")) << "not kept on a transfer catalog";

    catalog.configuration["transferCatalog"] = "";
    ASSERT_EQ(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::Default, kCurrentVersion),
              QZDBError::NoError);
    EXPECT_TRUE(catalog.storedIndexes().count("MediaAutoOriginalPriority"));
}

TEST(QZCatalogIndexLevelTest, AFailingIndexStatementIsReportedButRebuildAnswersZero) {
    QZTest::IndexTestCatalog catalog;
    catalog.load(false, false); // no expression functions: the first expression index cannot be made
    EXPECT_NE(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::Default, kCurrentVersion),
              QZDBError::NoError);
    EXPECT_NE(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::Replication, kCurrentVersion),
              QZDBError::NoError);
    EXPECT_EQ(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::None, kCurrentVersion),
              QZDBError::NoError);
    EXPECT_EQ(QZCatalogIndexLevel::rebuildIndex(catalog, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(catalog.query("SELECT COUNT(*) FROM sqlite_stat1"), "142\n");
}

TEST(QZCatalogIndexLevelTest, ACatalogWithoutADatabaseAnswersThePoolsError) {
    QZTest::FakeCatalog catalog;
    EXPECT_EQ(QZCatalogIndexLevel::rebuildIndex(catalog, false, kCurrentVersion), QZDBError::UnknownError);
    EXPECT_EQ(QZCatalogIndexLevel::adjustIndexesToLevel(catalog, IndexLevel::Default, kCurrentVersion),
              QZDBError::UnknownError);
}

} // namespace
