#include "QZPlatform_Linux.h"
#include "QZTestPreferences.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

using Platform::StringTransformType;

TEST(QZPlatform_Linux, GuidsAreCanonicalUpperCaseAndFresh) {
    Platform::QZPlatform_Linux platform;
    std::string a = platform.generateGUID(), b = platform.generateGUID();
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << a;
    EXPECT_NE(a, b);
}

TEST(QZPlatform_Linux, UnicodeCaseAndNormalisation) {
    Platform::QZPlatform_Linux platform;
    EXPECT_EQ(platform.transformString("straße ǆ", StringTransformType::Uppercase), "STRASSE Ǆ");
    EXPECT_EQ(platform.transformString("ÄÖÜ İ", StringTransformType::Lowercase), "äöü i̇");
    EXPECT_EQ(platform.transformString("Keep", static_cast<StringTransformType>(7)), "Keep");
    EXPECT_EQ(platform.normalizeAndLowerCase(""), "");
    EXPECT_EQ(platform.normalizeAndLowerCase("Ｆｉｌｅ ﬁ É"), "file fi e\xcc\x81");
}

TEST(QZPlatform_Linux, PreferencesStoreTextAndTypedValues) {
    Platform::QZPlatform_Linux platform{QZFSPath()};
    auto* prefs = platform.prefs();
    EXPECT_EQ(prefs->locale.get(), "");
    EXPECT_TRUE(prefs->threadTracker2.get());
    prefs->locale.set("de_DE.UTF-8");
    EXPECT_EQ(prefs->getAccessor()->getPreferenceValue("locale", ""), "de_DE.UTF-8");
    prefs->getAccessor()->setPreferenceValue("threadTracker2", "true");
    prefs->threadTracker2.clearCachedValue();
    EXPECT_FALSE(prefs->threadTracker2.get()) << "non-numeric text reads as false";
}

TEST(QZPlatform_Linux, PreferencesPersistPerProfileInTheirFile) {
    QZTest::TempDir dir;
    const QZFSPath file(dir.path() + "/preferences.json");
    {
        Platform::QZPlatform_Linux platform{file};
        QZPreferences::Accessor_Base* accessor = platform.prefs()->getAccessor();
        EXPECT_TRUE(accessor->isPerProfile());
        platform.prefs()->lanListenPort.set(5000);
        accessor->setPreferenceValue("lastCrash", "1");
        EXPECT_TRUE(accessor->hasPreferenceValue("lanListenPort"));
        accessor->resetPreferenceValue("lanListenPort");
        EXPECT_FALSE(accessor->hasPreferenceValue("lanListenPort"));
        EXPECT_EQ(accessor->getPreferenceValue("lanListenPort", "0"), "0");
        QZTest::ProfileScope profile("Work 2");
        platform.prefs()->clearCache("");
        platform.prefs()->lanListenPort.set(6000);
    }
    Platform::QZPlatform_Linux reopened{file};
    QZPreferences::Accessor_Base* accessor = reopened.prefs()->getAccessor();
    EXPECT_EQ(accessor->getPreferenceValue("pid_Work2_lanListenPort", ""), "6000");
    EXPECT_EQ(reopened.prefs()->lanListenPort.get(), 42043) << "the default profile has no value of its own";
    accessor->resetAllPreferences();
    EXPECT_FALSE(accessor->hasPreferenceValue("pid_Work2_lanListenPort"));
    EXPECT_EQ(accessor->getPreferenceValue("lastCrash", ""), "1") << "the crash marker survives a reset";
}

TEST(QZPlatform_Linux, StringFromNumberGroupsDigits) {
    Platform::QZPlatform_Linux platform;
    EXPECT_EQ(platform.stringFromNumber(1234567), "1,234,567");
    EXPECT_EQ(platform.stringFromNumber(0), "0");
}

TEST(QZPlatform_Linux, FolderListingHonoursDotNamesLimitAndCancel) {
    Platform::QZPlatform_Linux platform;
    QZTest::TempDir dir;
    for (const char* name : {".hidden", "a.jpg", "b.jpg"})
        std::ofstream(dir.path() + "/" + name) << "x";
    std::filesystem::create_directory(dir.path() + "/sub");
    const QZFSPath folder(dir.path());

    auto names = [](const std::list<Platform::QZFileInfo>& files) {
        std::set<std::string> result;
        for (const Platform::QZFileInfo& file : files)
            result.insert(file.name);
        return result;
    };
    std::list<Platform::QZFileInfo> files;
    platform.getFilesInDir(folder, files, 0, true, nullptr);
    EXPECT_EQ(names(files), (std::set<std::string>{"a.jpg", "b.jpg", "sub"}));
    for (const Platform::QZFileInfo& file : files) {
        EXPECT_EQ(file.path, folder.append(file.name));
        EXPECT_EQ(file.isFolder, file.name == "sub") << file.name;
    }

    struct Case {
        const char* name;
        unsigned maxCount;
        bool skipDotNames;
        bool cancelled;
        size_t expected;
    } cases[] = {
        {"dot names kept", 0, false, false, 4},
        {"limit", 2, false, false, 2},
        {"cancelled before the first entry", 0, true, true, 0},
    };
    for (const Case& c : cases) {
        std::list<Platform::QZFileInfo> listed;
        volatile bool cancel = c.cancelled;
        platform.getFilesInDir(folder, listed, c.maxCount, c.skipDotNames, &cancel);
        EXPECT_EQ(listed.size(), c.expected) << c.name;
    }
    std::list<Platform::QZFileInfo> none;
    platform.getFilesInDir(folder.append("missing"), none, 0, true, nullptr);
    EXPECT_TRUE(none.empty());
}
