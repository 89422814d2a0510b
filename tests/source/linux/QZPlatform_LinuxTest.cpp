#include "QZPlatform_Linux.h"

#include <gtest/gtest.h>
#include <regex>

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
    Platform::QZPlatform_Linux platform;
    auto* prefs = platform.prefs();
    EXPECT_EQ(prefs->locale.get(), "");
    EXPECT_TRUE(prefs->threadTracker2.get());
    prefs->locale.set("de_DE.UTF-8");
    EXPECT_EQ(prefs->accessor->getPreferenceValue("locale", ""), "de_DE.UTF-8");
    prefs->accessor->setPreferenceValue("threadTracker2", "true");
    prefs->threadTracker2.clearCachedValue();
    EXPECT_FALSE(prefs->threadTracker2.get()) << "non-numeric text reads as false";
}

TEST(QZPlatform_Linux, StringFromNumberGroupsDigits) {
    Platform::QZPlatform_Linux platform;
    EXPECT_EQ(platform.stringFromNumber(1234567), "1,234,567");
    EXPECT_EQ(platform.stringFromNumber(0), "0");
}
