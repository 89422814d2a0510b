#include "QZSharedPreferences.h"

#include "QZFSPath.h"
#include "QZFakeCatalog.h"
#include "QZHash.h"
#include "QZInstrumentationApp.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using std::chrono::day;
using std::chrono::month;
using std::chrono::month_day;

namespace {

class QZSharedPreferencesTest : public ::testing::Test {
protected:
    QZTest::FakeCatalog catalog;
    QZSharedPreferences& prefs = *catalog.sharedPrefs();
};

Json::Value parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

const month_day kSpring{month(3), day(20)}, kSummer{month(6), day(21)}, kFall{month(9), day(22)},
    kWinter{month(12), day(21)};
const std::string kVersionText = "00112233445566778899aabbccddeeff00112233";

// A complete "Seasons" document with `member` replaced by `value` (or removed when `value` is absent).
Json::Value seasonsWith(const std::string& member, std::optional<Json::Value> value) {
    Json::Value document = parse(R"({"spring_month": 3, "spring_day": 20, "summer_month": 6, "summer_day": 21,
        "fall_month": 9, "fall_day": 22, "winter_month": 12, "winter_day": 21,
        "version": "00112233445566778899aabbccddeeff00112233"})");
    if (value)
        document[member] = *value;
    else
        document.removeMember(member);
    return document;
}

} // namespace

TEST_F(QZSharedPreferencesTest, EveryKeyIsRegisteredWithItsDefaultText) {
    const std::map<std::string, std::string> expected = {
        {"Seasons", "null\n"},
        {"dontShowAgain_ApplePhotosRenamed", "0"},
        {"dontShowAgain_inboxEducation", "0"},
        {"shareAnalytics", "1"},
        {"dontShowAgain_ConfirmMediaRejection", "0"},
        {"dontShowAgain_ReviewModeIntro", "0"},
        {"seagatePhotoDriveOnAccount", "0"},
        {"faceDetection_proposalThreshold", "0.2"},
        {"faceDetection_minBatchSize", "2"},
        {"faceDetection_mergeSmallBatches", "1"},
        {"faceTagging_useNumberForSelectionWhenEditing", "0"},
        {"faceTagging_useNumberForSelectionOnMobile", "0"},
        {"familySearchTermsAgreement", "0"},
        {"frameIOAccess", ""},
        {"printiqueAccess", ""},
        {"quozelCloudSync", "1"},
        {"quozelDrivePlusConfigured", "0"},
        {"quozelDrivePlusAutoConfigured", "0"},
        {"quozelDrivePlusDiskFullDate", "0"},
        {"ServiceState_LocationLookup", "1"},
        {"Test", "TestValue"},
        {"CategorySchema2", "null\n"},
        {"QuickCollections", "null\n"},
        {"Workspaces3", "null\n"},
        {"Workflows", "null\n"},
        {"ExportPresets", "null\n"},
        {"CustomFilterStrings", "null\n"},
        {"customDateRanges", "null\n"},
        {"ImageTaggerPreferences", "null\n"},
        {"DevicePolicies", "null\n"},
        {"GuestDeviceInvitations", ""},
        {"FolderSections", "null\n"},
        {"FolderSectionsUserSorted", "0"},
        {"FallbackCategories", "0"},
        {"launchCount", "-1"},
        {"SkipVaultNotification", "0"},
    };
    std::map<std::string, std::string> registered;
    for (const auto& [key, variable] : prefs.getVariables())
        registered.emplace(key, variable->getDefaultValueAsString());
    EXPECT_EQ(registered, expected);
}

TEST_F(QZSharedPreferencesTest, ValuesRoundTripThroughTheCatalogAsText) {
    prefs.shareAnalytics.set(false);
    prefs.faceDetection_proposalThreshold.set(0.35f);
    prefs.faceDetection_minBatchSize.set(7);
    prefs.quozelDrivePlusDiskFullDate.set(1700000000123LL);
    prefs.FallbackCategories.set(0xFFFFFFFFFFFFFFFFULL);
    prefs.launchCount.set(12);
    prefs.Test.set("changed");
    prefs.QuickCollections.set(parse(R"([{"id": "mine"}])"));
    EXPECT_EQ(catalog.userPreferences, (std::map<std::string, std::string>{
                                           {"FallbackCategories", "18446744073709551615"},
                                           {"QuickCollections", "[{\"id\":\"mine\"}]\n"},
                                           {"Test", "changed"},
                                           {"faceDetection_minBatchSize", "7"},
                                           {"faceDetection_proposalThreshold", "0.35"},
                                           {"launchCount", "12"},
                                           {"quozelDrivePlusDiskFullDate", "1700000000123"},
                                           {"shareAnalytics", "0"},
                                       }));

    prefs.clearCache("");
    EXPECT_FALSE(prefs.shareAnalytics.get());
    EXPECT_FLOAT_EQ(prefs.faceDetection_proposalThreshold.get(), 0.35f);
    EXPECT_EQ(prefs.faceDetection_minBatchSize.get(), 7);
    EXPECT_EQ(prefs.quozelDrivePlusDiskFullDate.get(), 1700000000123LL);
    EXPECT_EQ(prefs.FallbackCategories.get(), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(prefs.Test.get(), "changed");
    EXPECT_EQ(prefs.QuickCollections.get()[0]["id"].asString(), "mine");

    prefs.Test.reset();
    EXPECT_FALSE(catalog.hasUserPreference("Test"));
    EXPECT_EQ(prefs.Test.get(), "TestValue");
    EXPECT_EQ(prefs.launchCount.get(), 12) << "resetting one key leaves the others";
}

TEST_F(QZSharedPreferencesTest, AValueReplicatedFromAnotherDeviceIsReadAfterItsUpsert) {
    QZTest::FakeCatalog otherDevice;
    EXPECT_TRUE(prefs.quozelCloudSync.get());
    otherDevice.sharedPrefs()->quozelCloudSync.set(false);
    catalog.receiveReplicatedUserPreference("quozelCloudSync", otherDevice.userPreferences.at("quozelCloudSync"));
    EXPECT_FALSE(prefs.quozelCloudSync.get());
}

TEST_F(QZSharedPreferencesTest, SecretsAreStoredForOtherDevicesButNeverListedOrLogged) {
    const std::vector<std::pair<QZPreferences::Variable<std::string>*, std::string>> secrets = {
        {&prefs.frameIOAccess, "frame-token-7f3a9"},
        {&prefs.printiqueAccess, "session=printique-cookie-5521"},
        {&prefs.GuestDeviceInvitations, "invitation-pin-480913"},
    };
    QZTest::LogCapture capture;
    for (auto& [variable, secret] : secrets)
        variable->set(secret);
    prefs.Test.set("visible");
    for (auto& [variable, secret] : secrets) {
        EXPECT_EQ(catalog.userPreferences.at(variable->getKey()), secret) << "other devices read it from the record";
        catalog.receiveReplicatedUserPreference(variable->getKey(), secret + "-new");
        EXPECT_EQ(variable->get(), secret + "-new");
    }
    prefs.getAccessor()->resetAllPreferences();

    for (bool includeDefaults : {false, true}) {
        const std::map<std::string, std::string> listed = prefs.getPreferenceValues(includeDefaults);
        EXPECT_EQ(listed.count("Test"), 1u);
        for (auto& [variable, secret] : secrets)
            EXPECT_EQ(listed.count(variable->getKey()), 0u) << variable->getKey();
    }
    for (QZInstrumentation::TextLevel level :
         {QZInstrumentation::TextLevel::Trace, QZInstrumentation::TextLevel::Debug,
          QZInstrumentation::TextLevel::Normal, QZInstrumentation::TextLevel::Info,
          QZInstrumentation::TextLevel::Warning, QZInstrumentation::TextLevel::Error})
        for (const std::string& line : capture.lines(level))
            for (auto& [variable, secret] : secrets)
                EXPECT_EQ(line.find(secret.substr(0, 10)), std::string::npos) << line;
}

class QZSharedPreferencesTraceTest : public QZTraceFixture {};

// The catalog lists the shared preferences that differ from their defaults when it opens; secrets stay out.
TEST_F(QZSharedPreferencesTraceTest, TheOpeningListingLeavesSecretsOut) {
    QZTest::FakeCatalog catalog;
    QZSharedPreferences& prefs = *catalog.sharedPrefs();
    prefs.frameIOAccess.set("frame-token-7f3a9");
    prefs.GuestDeviceInvitations.set("invitation-pin-480913");
    prefs.launchCount.set(3);

    QZInstrumentation::EnableEtm(1);
    for (const auto& [key, value] : prefs.getPreferenceValues(false))
        QZInstrumentation::App::SharedPreference(key, value);
    std::vector<std::string> written;
    for (const QZEtmDecodedRecord& record : events())
        written.push_back(record.name() + " " + record.args.at(0).text + "=" + record.args.at(1).text);
    EXPECT_EQ(written, std::vector<std::string>{"App::SharedPreference launchCount=3"});
}

TEST_F(QZSharedPreferencesTest, SeasonsRoundTrip) {
    const QZHash version = QZHash::fromHashString(kVersionText);
    prefs.setSeasons(kSpring, kSummer, kFall, kWinter, version);
    EXPECT_EQ(parse(catalog.userPreferences.at("Seasons")), seasonsWith("version", Json::Value(kVersionText)));

    prefs.clearCache("");
    month_day spring, summer, fall, winter;
    QZHash read;
    ASSERT_TRUE(prefs.getSeasons(spring, summer, fall, winter, read));
    EXPECT_EQ(spring, kSpring);
    EXPECT_EQ(summer, kSummer);
    EXPECT_EQ(fall, kFall);
    EXPECT_EQ(winter, kWinter);
    EXPECT_EQ(read, version);
}

// Documents that arrive from other devices may hold anything: every spoiled one answers false, leaves the outputs
// alone and throws nothing.
TEST_F(QZSharedPreferencesTest, IncompleteOrWrongTypedSeasonsAreIgnored) {
    struct Case {
        const char* name;
        Json::Value document;
    };
    const Case cases[] = {
        {"winter day 0", seasonsWith("winter_day", Json::Value(0))},
        {"missing month", seasonsWith("fall_month", std::nullopt)},
        {"empty version", seasonsWith("version", Json::Value(""))},
        {"missing version", seasonsWith("version", std::nullopt)},
        {"version a number", seasonsWith("version", Json::Value(7))},
        {"version an object", seasonsWith("version", Json::Value(Json::objectValue))},
        {"month as text", seasonsWith("spring_month", Json::Value("3"))},
        {"negative day", seasonsWith("summer_day", Json::Value(-21))},
        {"fractional day", seasonsWith("summer_day", Json::Value(21.5))},
        {"day as bool", seasonsWith("summer_day", Json::Value(true))},
        {"month an array", seasonsWith("winter_month", Json::Value(Json::arrayValue))},
        {"month 13", seasonsWith("spring_month", Json::Value(13))},
        {"month 257 (a byte would wrap to 1)", seasonsWith("spring_month", Json::Value(257))},
        {"day 32", seasonsWith("fall_day", Json::Value(32))},
        {"huge number", seasonsWith("fall_day", Json::Value(1e30))},
        {"null", Json::Value()},
        {"array", parse("[3, 20, 6, 21, 9, 22, 12, 21]")},
        {"text", Json::Value("spring")},
        {"number", Json::Value(3)},
    };
    for (const Case& c : cases) {
        month_day spring = kSpring, summer = kSummer, fall = kFall, winter = kWinter;
        QZHash version;
        bool read = true;
        EXPECT_NO_THROW(read = QZSharedPreferences::getSeasons(c.document, spring, summer, fall, winter, version))
            << c.name;
        EXPECT_FALSE(read) << c.name;
        EXPECT_TRUE(spring == kSpring && summer == kSummer && fall == kFall && winter == kWinter) << c.name;
        EXPECT_TRUE(version.empty()) << c.name;
    }

    month_day spring, summer, fall, winter;
    QZHash version;
    EXPECT_TRUE(QZSharedPreferences::getSeasons(seasonsWith("summer_day", Json::Value(21.0)), spring, summer, fall,
                                                winter, version))
        << "a whole number written as a real is a number";
    EXPECT_EQ(summer, kSummer);
}

TEST_F(QZSharedPreferencesTest, StoredSeasonsThatDoNotParseReadAsNone) {
    catalog.userPreferences["Seasons"] = "{\"spring_month\": ";
    month_day spring = kSpring, summer, fall, winter;
    QZHash version;
    EXPECT_FALSE(prefs.getSeasons(spring, summer, fall, winter, version));
    EXPECT_EQ(spring, kSpring);
}

TEST_F(QZSharedPreferencesTest, CustomFilterStringsStoreTranslatedTextAndReadBackPlain) {
    const QZFSPath messages(QZ_TEST_MESSAGES_DIR);
    EXPECT_TRUE(prefs.getCustomFilterStrings().empty());

    QZString::init("de_DE", messages);
    prefs.setCustomFilterStrings({QZString("Cancel"), QZString(std::string("rating:5"))});
    QZString::init("en_US", messages);
    EXPECT_EQ(parse(catalog.userPreferences.at("CustomFilterStrings")), parse(R"(["Abbrechen", "rating:5"])"));

    prefs.setCustomFilterStrings({QZString("Cancel")});
    QZString::init("de_DE", messages);
    const std::vector<QZString> read = prefs.getCustomFilterStrings();
    QZString::init("en_US", messages);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id(), nullptr) << "a plain string";
    EXPECT_EQ(read[0].translate(), "Cancel") << "not translated again in German";
}

TEST_F(QZSharedPreferencesTest, WrongTypedFilterStringsAndDateRangesAreSkipped) {
    catalog.userPreferences["CustomFilterStrings"] = R"(["a", 5, ["b"], {"c": 1}, null, "d"])";
    catalog.userPreferences["customDateRanges"] = R"([{"startTime": 1000, "endTime": 2000}, "x", [1], 7])";
    std::vector<QZString> strings;
    std::vector<QZDateRange> ranges;
    ASSERT_NO_THROW(strings = prefs.getCustomFilterStrings());
    ASSERT_NO_THROW(ranges = prefs.getCustomDateRanges());
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].translate(), "a");
    EXPECT_EQ(strings[1].translate(), "d");
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].getMin().time, 1000);

    for (const char* document : {R"({"0": "a"})", R"("a")", "12"}) {
        catalog.receiveReplicatedUserPreference("CustomFilterStrings", document);
        catalog.receiveReplicatedUserPreference("customDateRanges", document);
        EXPECT_NO_THROW(EXPECT_TRUE(prefs.getCustomFilterStrings().empty()) << document);
        EXPECT_NO_THROW(EXPECT_TRUE(prefs.getCustomDateRanges().empty()) << document);
    }
}

TEST_F(QZSharedPreferencesTest, CustomDateRangesRoundTripInOrder) {
    EXPECT_TRUE(prefs.getCustomDateRanges().empty());
    const std::vector<QZDateRange> ranges = {
        QZDateRange(QZDateTime::fromUnixEpochMS(1000, 0), QZDateTime::fromUnixEpochMS(5000, 0)),
        QZDateRange(QZDateTime::fromUnixEpochMS(-86400000, 0), QZDateTime::fromUnixEpochMS(0, 0)),
    };
    prefs.setCustomDateRanges(ranges);
    prefs.clearCache("");
    EXPECT_EQ(prefs.getCustomDateRanges(), ranges);
}

TEST_F(QZSharedPreferencesTest, EducationSwitchSetsBothTables) {
    QZPreferences::Container& programPrefs = *Platform::get()->prefs();
    std::map<std::string, std::string> saved;
    for (const auto& [key, variable] : programPrefs.getVariables())
        saved.emplace(key, programPrefs.getValueForKey(key));

    for (bool on : {true, false}) {
        prefs.setAllActiveEducation(on);
        EXPECT_EQ(programPrefs.gotIt_EditButton.get(), on);
        EXPECT_EQ(programPrefs.spacesShowWelcomeDialog.get(), !on);
        for (const auto* flag : {&prefs.dontShowAgain_inboxEducation, &prefs.dontShowAgain_ApplePhotosRenamed,
                                 &prefs.dontShowAgain_ConfirmMediaRejection, &prefs.dontShowAgain_ReviewModeIntro})
            EXPECT_EQ(flag->get(), on) << flag->getKey();
    }

    for (const auto& [key, text] : saved)
        if (programPrefs.getValueForKey(key) != text)
            programPrefs.setValueForKey(key, text);
}
