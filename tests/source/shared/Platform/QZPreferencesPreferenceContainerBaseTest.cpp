#include "QZPreferencesPreferenceContainerBase.h"
#include "QZPreferencesVariable.h"
#include "QZTestPreferences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using QZPreferences::Variable;

namespace {

// A few variables of each kind the container treats specially.
class SmallContainer : public QZPreferences::PreferenceContainerBase {
public:
    explicit SmallContainer(QZPreferences::Accessor_Base* accessor) : PreferenceContainerBase(accessor) {
        port.init(this, "port", 80);
        name.init(this, "name", "anon");
        profiles.init(this, "profiles", Json::Value(""));
        testServerPort.init(this, "testServerPort", "1234");
        runStartupScript.init(this, "runStartupScript", false);
        pin.init(this, "pin", "");
        addSecretKey("pin");
    }
    Variable<int> port;
    Variable<std::string> name;
    Variable<Json::Value> profiles;
    Variable<std::string> testServerPort;
    Variable<bool> runStartupScript;
    Variable<std::string> pin;
};

class QZPreferencesPreferenceContainerBaseTest : public ::testing::Test {
protected:
    QZTest::RecordingAccessor store;
    SmallContainer prefs{&store};
};

} // namespace

TEST_F(QZPreferencesPreferenceContainerBaseTest, ClearCacheByKeyOrAll) {
    prefs.port.get();
    prefs.name.get();
    store.values = {{"port", "81"}, {"name", "Ann"}};
    prefs.clearCache("port");
    prefs.clearCache("unregistered");
    EXPECT_EQ(prefs.port.get(), 81);
    EXPECT_EQ(prefs.name.get(), "anon") << "only the named key's cache is emptied";
    prefs.clearCache("");
    EXPECT_EQ(prefs.name.get(), "Ann");
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, FullResetKeepsTheInstanceConfiguration) {
    prefs.port.set(81);
    prefs.testServerPort.set("9");
    prefs.profiles.set(Json::Value("a"));
    store.values["profiles"] = "\"b\"\n";
    prefs.reset(true);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"profiles", "\"b\"\n"}}));
    EXPECT_EQ(prefs.profiles.get(), Json::Value("b")) << "every cache is emptied, the kept ones included";
    EXPECT_EQ(prefs.port.get(), 80);
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, TestModeResetKeepsTheTestKeys) {
    prefs.port.set(81);
    prefs.testServerPort.set("9");
    prefs.runStartupScript.set(true);
    prefs.profiles.set(Json::Value("a"));
    prefs.reset(false);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"runStartupScript", "1"}, {"testServerPort", "9"}}));
    EXPECT_EQ(prefs.testServerPort.get(), "9");
    EXPECT_EQ(prefs.port.get(), 80);
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, OperationsByKey) {
    prefs.port.get();
    prefs.setValueForKey("port", "8080");
    EXPECT_EQ(store.values["port"], "8080");
    EXPECT_EQ(prefs.port.get(), 8080) << "setting by key empties the variable's cache";
    prefs.setValueForKey("unregistered", "x");
    EXPECT_EQ(store.values["unregistered"], "x") << "unregistered keys still reach the store";

    EXPECT_EQ(prefs.getValueForKey("port"), "8080");
    EXPECT_EQ(prefs.getValueForKey("name"), "anon") << "nothing stored: the default text";
    EXPECT_EQ(prefs.getValueForKey("unregistered"), "x");
    EXPECT_EQ(prefs.getValueForKey("absent"), "");
    EXPECT_EQ(prefs.getDefaultValueForKey("profiles"), "\"\"\n");
    EXPECT_EQ(prefs.getDefaultValueForKey("absent"), "");

    EXPECT_TRUE(prefs.resetValueForKey("port"));
    EXPECT_EQ(store.values.count("port"), 0u);
    EXPECT_EQ(prefs.port.get(), 80);
    EXPECT_FALSE(prefs.resetValueForKey("unregistered"));
    EXPECT_EQ(store.values.count("unregistered"), 1u);
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, ListingShowsChangedValuesAndHidesSecrets) {
    store.values = {{"port", "81"}, {"name", "anon"}, {"pin", "4711"}};
    EXPECT_EQ(prefs.getPreferenceValues(false), (std::map<std::string, std::string>{{"port", "81"}}))
        << "a stored text equal to the default counts as the default";
    std::map<std::string, std::string> all = prefs.getPreferenceValues(true);
    EXPECT_EQ(all.at("port"), "81");
    EXPECT_EQ(all.at("name"), "anon (default)");
    EXPECT_EQ(all.at("runStartupScript"), "0 (default)");
    EXPECT_EQ(all.count("pin"), 0u) << "secrets are never listed";
    EXPECT_EQ(all.size(), 5u);
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, EveryPathUsesTheProfileKey) {
    QZTest::ProfileScope profile("Work 2");
    prefs.port.set(81);
    EXPECT_EQ(store.values.count("pid_Work2_port"), 1u);
    prefs.setValueForKey("port", "82");
    prefs.setValueForKey("unregistered", "x");
    EXPECT_EQ(store.values["pid_Work2_port"], "82");
    EXPECT_EQ(store.values["pid_Work2_unregistered"], "x");
    EXPECT_EQ(store.values.count("port"), 0u) << "setting by key must not miss the profile's value";
    EXPECT_EQ(prefs.port.get(), 82);
    EXPECT_EQ(prefs.getValueForKey("port"), "82");
    EXPECT_EQ(prefs.getPreferenceValues(false).at("port"), "82");
    prefs.profiles.set(Json::Value("p"));
    EXPECT_EQ(store.values.count("profiles"), 1u) << "instance configuration keys are shared by all profiles";
    EXPECT_TRUE(prefs.resetValueForKey("port"));
    EXPECT_EQ(store.values.count("pid_Work2_port"), 0u);
}

TEST_F(QZPreferencesPreferenceContainerBaseTest, StoresThatAreNotPerProfileTakeBareKeys) {
    QZTest::RecordingAccessor shared(false);
    SmallContainer sharedPrefs(&shared);
    QZTest::ProfileScope profile("Work 2");
    sharedPrefs.port.set(81);
    sharedPrefs.setValueForKey("name", "Bo");
    EXPECT_EQ(shared.values, (std::map<std::string, std::string>{{"name", "Bo"}, {"port", "81"}}));
}
