#include "QZSharedPreferenceAccessor.h"

#include "QZFakeCatalog.h"
#include "QZTestPreferences.h"

#include <gtest/gtest.h>

namespace {

class QZSharedPreferenceAccessorTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
    QZSharedPreferenceAccessor accessor{&catalog};
};

} // namespace

TEST_F(QZSharedPreferenceAccessorTest, OperationsReachTheUserPreferenceRecords) {
    EXPECT_FALSE(accessor.hasPreferenceValue("k"));
    EXPECT_EQ(accessor.getPreferenceValue("k", "fallback"), "fallback");
    accessor.setPreferenceValue("k", "v");
    EXPECT_TRUE(accessor.hasPreferenceValue("k"));
    EXPECT_EQ(accessor.getPreferenceValue("k", "fallback"), "v");
    accessor.resetPreferenceValue("k");
    EXPECT_FALSE(accessor.hasPreferenceValue("k"));
    EXPECT_EQ(catalog.userPreferenceWrites, (std::vector<std::string>{"k", "k"}));
}

TEST_F(QZSharedPreferenceAccessorTest, SharedKeysTakeNoProfilePrefix) {
    QZTest::ProfileScope profile("Work Profile");
    QZSharedPreferences& prefs = *catalog.sharedPrefs();
    prefs.launchCount.set(4);
    prefs.setValueForKey("Test", "byKey");
    EXPECT_EQ(catalog.userPreferences, (std::map<std::string, std::string>{{"Test", "byKey"}, {"launchCount", "4"}}));
}

// Every record's text is emptied; only records that changed are persisted, and so replicated. The records stay,
// so keys read as empty text rather than as their defaults.
TEST_F(QZSharedPreferenceAccessorTest, ResetAllEmptiesEveryRecordAndPersistsOnlyChangedOnes) {
    catalog.userPreferences = {{"a", "1"}, {"already", ""}, {"launchCount", "9"}};
    accessor.resetAllPreferences();
    EXPECT_EQ(catalog.userPreferences,
              (std::map<std::string, std::string>{{"a", ""}, {"already", ""}, {"launchCount", ""}}));
    EXPECT_EQ(catalog.userPersists, (std::vector<std::string>{"a", "launchCount"}));
    EXPECT_TRUE(catalog.userPreferenceWrites.empty());

    QZSharedPreferences& prefs = *catalog.sharedPrefs();
    EXPECT_EQ(prefs.launchCount.get(), 0) << "empty text, not the default -1";
}
