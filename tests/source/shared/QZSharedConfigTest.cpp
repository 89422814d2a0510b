#include "QZSharedConfig.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class QZSharedConfigTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
    QZSharedConfig config{&catalog};
};

// An application whose main catalog is the given one.
class AppWithCatalog : public QZAppServiceCallbacks {
public:
    explicit AppWithCatalog(QZCatalog* catalog) : catalog_(catalog) { QZEnvironment::setAppService(this); }
    ~AppWithCatalog() override { QZEnvironment::setAppService(nullptr); }
    QZCatalog* getMainCatalog() override { return catalog_; }

private:
    QZCatalog* catalog_;
};

} // namespace

TEST_F(QZSharedConfigTest, TypedValuesAndTheirStoredText) {
    struct Case {
        const char* name;
        std::function<void(QZSharedConfig&)> write;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"RAW master off", [](QZSharedConfig& c) { c.setRAWisMaster(false); }, "RAWisMaster", "0"},
        {"ranking", [](QZSharedConfig& c) { c.setAutoRanking("rules"); }, "CustomRanking3", "rules"},
        {"presets", [](QZSharedConfig& c) { c.setAdjustmentPresets("p1;p2"); }, "Presets", "p1;p2"},
        {"no drag-drop confirmation", [](QZSharedConfig& c) { c.setConfirmDragDrop(false); }, "confirmDragDropAction",
         "false"},
        {"IPTC card", [](QZSharedConfig& c) { c.setApplyIptcCard(true); }, "ApplyIptcCard", "true"},
        {"folder template", [](QZSharedConfig& c) { c.setFolderNamingTemplate("Import", "{year}/{month}"); },
         "folderNamingTemplate(Import)", "{year}/{month}"},
        {"file template", [](QZSharedConfig& c) { c.setFileNamingTemplate("", "{name}"); }, "fileNamingTemplate()",
         "{name}"},
    };
    for (const Case& c : cases) {
        c.write(config);
        EXPECT_EQ(catalog.sharedConfiguration[c.key], c.text) << c.name;
    }
    EXPECT_FALSE(config.getRAWisMaster());
    EXPECT_EQ(config.getAutoRanking(), "rules");
    EXPECT_EQ(config.getAdjustmentPresets(), "p1;p2");
    EXPECT_FALSE(config.getConfirmDragDrop());
    EXPECT_TRUE(config.getApplyIptcCard());
    EXPECT_EQ(config.getFolderNamingTemplate("Import"), "{year}/{month}");
    EXPECT_EQ(config.getFolderNamingTemplate("Export"), "");
    EXPECT_EQ(config.getFileNamingTemplate(""), "{name}");
}

// Flags are true only for their exact "true" text ("1" for the RAW master); absent ones read their defaults.
TEST_F(QZSharedConfigTest, FlagsReadOnlyTheirExactText) {
    using Getter = bool (QZSharedConfig::*)() const;
    struct Case {
        const char* key;
        Getter read;
        const char* text; // nullptr: absent
        bool expected;
    };
    const Getter raw = &QZSharedConfig::getRAWisMaster, confirm = &QZSharedConfig::getConfirmDragDrop,
                 iptc = &QZSharedConfig::getApplyIptcCard;
    const Case cases[] = {
        {"RAWisMaster", raw, nullptr, true},
        {"RAWisMaster", raw, "1", true},
        {"RAWisMaster", raw, "true", false},
        {"RAWisMaster", raw, "0", false},
        {"confirmDragDropAction", confirm, nullptr, true},
        {"confirmDragDropAction", confirm, "1", false},
        {"confirmDragDropAction", confirm, "TRUE", false},
        {"confirmDragDropAction", confirm, "true", true},
        {"ApplyIptcCard", iptc, nullptr, false},
        {"ApplyIptcCard", iptc, "true", true},
        {"ApplyIptcCard", iptc, "yes", false},
    };
    for (const Case& c : cases) {
        catalog.sharedConfiguration.clear();
        if (c.text)
            catalog.sharedConfiguration[c.key] = c.text;
        EXPECT_EQ((config.*c.read)(), c.expected) << c.key << " = " << (c.text ? c.text : "(absent)");
    }
}

TEST_F(QZSharedConfigTest, ResetPresetsLeavesNoAdjustedPresets) {
    EXPECT_FALSE(config.hasAdjustedPresets());
    config.setAdjustmentPresets("p1");
    EXPECT_TRUE(config.hasAdjustedPresets());
    config.resetPresets();
    EXPECT_FALSE(config.hasAdjustedPresets());
    EXPECT_EQ(catalog.sharedConfiguration["Presets"], "");
}

TEST_F(QZSharedConfigTest, RAWMasterChangesRestampWhatEveryDeviceHolds) {
    config.setRAWisMaster(true);
    EXPECT_EQ(catalog.restamps,
              std::vector<QZNeedsCalculatorType>{QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId::Empty)});
    EXPECT_EQ(catalog.restampCallers, std::vector<std::string>{"onSharedConfigurationUpsert"});
    EXPECT_EQ(catalog.ratingCacheClears, 0);

    config.setRAWisMaster(true);
    EXPECT_EQ(catalog.sharedConfigurationWrites.size(), 1u) << "the value already stored is not written again";
    EXPECT_EQ(catalog.restamps.size(), 1u) << "and no restamp follows";
}

TEST_F(QZSharedConfigTest, RankingChangesDropRatingsAndRestampAutomaticFetch) {
    config.setAutoRanking("stars");
    EXPECT_EQ(catalog.ratingCacheClears, 1);
    EXPECT_EQ(catalog.restamps, std::vector<QZNeedsCalculatorType>{QZNeedsCalculatorType::AutoTPO()});

    config.setApplyIptcCard(true);
    config.setFolderNamingTemplate("RAWisMaster", "x");
    config.onSharedConfigurationUpsert("Presets", false);
    EXPECT_EQ(catalog.restamps.size(), 1u) << "other keys restamp nothing";
    EXPECT_EQ(catalog.ratingCacheClears, 1);
}

TEST(QZSharedConfigWithoutCatalog, DefaultsAndNoWrites) {
    QZSharedConfig config(nullptr);
    config.setRAWisMaster(false);
    config.setAutoRanking("x");
    config.onSharedConfigurationUpsert("RAWisMaster", true);
    EXPECT_TRUE(config.getRAWisMaster());
    EXPECT_TRUE(config.getConfirmDragDrop());
    EXPECT_FALSE(config.getApplyIptcCard());
    EXPECT_EQ(config.getAutoRanking(), "");
    EXPECT_EQ(config.get("any", "fallback"), "fallback");
}

TEST(QZSharedConfigWithoutCatalog, TakesTheApplicationsCatalog) {
    QZTest::FakeCatalog catalog;
    {
        AppWithCatalog app(&catalog);
        QZSharedConfig(nullptr).setAutoRanking("from app");
    }
    EXPECT_EQ(catalog.sharedConfiguration["CustomRanking3"], "from app");
}

TEST_F(QZSharedConfigTest, AnEmptyKeyIsLikeNoCatalog) {
    config.set("", "value");
    EXPECT_TRUE(catalog.sharedConfiguration.empty());
    catalog.sharedConfiguration[""] = "stored";
    EXPECT_EQ(config.get("", "fallback"), "fallback");
}
