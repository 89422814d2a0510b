// Tests of the language table, its lookups and the user interface's language lists.
#include "QzLanguageInfo.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Expected {
    int languageId, regionId;
    const char *languageCode, *languageName, *regionCode, *regionName;
};

void expectRecord(const QzLanguageInfo& info, const Expected& e, const std::string& what) {
    EXPECT_EQ(info.languageId, e.languageId) << what;
    EXPECT_EQ(info.regionId, e.regionId) << what;
    EXPECT_EQ(info.languageCode, e.languageCode) << what;
    EXPECT_EQ(info.languageName, e.languageName) << what;
    EXPECT_EQ(info.regionCode, e.regionCode) << what;
    EXPECT_EQ(info.regionName, e.regionName) << what;
}

const Expected kNone = {0, 0, "", "", "", ""};

TEST(QzLanguageInfoTest, TableHoldsOneRowPerEntryInAscendingLanguageOrder) {
    size_t rows = 0;
    int previous = 0;
    for (const auto& [languageId, subLanguages] : QzLanguageInfo::_languageIds) {
        EXPECT_EQ(subLanguages.size(), 1u) << languageId;
        EXPECT_LE(previous, languageId);
        previous = languageId;
        rows += subLanguages.size();
    }
    EXPECT_EQ(rows, 214u);
    EXPECT_EQ(QzLanguageInfo::_languageIds.begin()->first, 1);
    EXPECT_EQ(QzLanguageInfo::_languageIds.rbegin()->first, 146);
}

TEST(QzLanguageInfoTest, RowsAreKeptAsListed) {
    const Expected rows[] = {
        {1, 15, "ar", "Arabic", "BH", "Bahrain"},
        {3, 2, "ca", "Valencian", "ES-Valencia", "Valencia"},
        {4, 2, "zh", "Chinese", "Hans", "Simplified"},
        {9, 9, "en", "English", "029", "Caribbean"},
        {9, 65535, "en", "English", "PSEUDO", "United States"},
        {20, 1, "nb", "Norwegian", "NO", "Bokmål, Norway"},
        {26, 3, "sa", "Sanskrit", "former", "Serbia and Montenegro"},
        {32, 2, "ur", "Urdu", "reserved", ""},
        {45, 1, "Basque", "Basque", "Basque", "Basque"},
        {50, 1, "reserved", "", "reserved", ""},
        {83, 1, "kh", "Khmer", "KH", "Cambodia"},
        {115, 2, "reserved", "", "reserved", ""},
        {117, 1, "haw", "Hawiian", "US", "United States"},
        {146, 1, "ku", "Central Kurdish", "IQ", "Iraq"},
    };
    for (const Expected& e : rows) {
        bool found = false;
        auto [first, last] = QzLanguageInfo::_languageIds.equal_range(e.languageId);
        for (auto it = first; it != last; ++it) {
            const auto& [regionId, texts] = *it->second.begin();
            if (regionId != e.regionId || texts[0] != e.languageCode)
                continue;
            found = true;
            expectRecord(QzLanguageInfo(texts, it->first, regionId), e, e.languageCode);
        }
        EXPECT_TRUE(found) << e.languageId << "/" << e.regionId;
    }
}

TEST(QzLanguageInfoTest, ReservedRowsHaveEmptyNames) {
    for (const auto& [languageId, subLanguages] : QzLanguageInfo::_languageIds)
        for (const auto& [regionId, texts] : subLanguages) {
            EXPECT_TRUE(texts[0] != "reserved" || texts[1].empty()) << languageId << "/" << regionId;
            EXPECT_TRUE(texts[2] != "reserved" || texts[3].empty()) << languageId << "/" << regionId;
        }
}

TEST(QzLanguageInfoTest, RowsOfOneLanguageKeepTheirListedOrder) {
    std::vector<int> azerbaijani, spanishSpain;
    for (const auto& [languageId, subLanguages] : QzLanguageInfo::_languageIds)
        for (const auto& [regionId, texts] : subLanguages) {
            if (texts[0] == "az" && texts[2] == "AZ")
                azerbaijani.push_back(regionId);
            if (texts[0] == "es" && texts[2] == "ES")
                spanishSpain.push_back(regionId);
        }
    EXPECT_EQ(azerbaijani, (std::vector<int>{2, 1}));
    EXPECT_EQ(spanishSpain, (std::vector<int>{3, 1}));
}

TEST(QzLanguageInfoTest, LookupByStandardCode) {
    struct Case {
        const char* code;
        Expected expected;
    };
    const Case cases[] = {
        {"de-DE", {7, 1, "de", "German", "DE", "Germany"}},
        {"en-US", {9, 1, "en", "English", "US", "United States"}},
        {"en-PSEUDO", {9, 65535, "en", "English", "PSEUDO", "United States"}},
        {"es-ES", {10, 3, "es", "Spanish", "ES", "Spain, Modern Sort"}},
        {"es-419", {10, 2, "es", "Spanish", "419", "Mexico"}},
        {"az-AZ", {44, 2, "az", "Azerbaijani", "AZ", "Azerbaijan, Cyrillic"}},
        {"ca-ES-Valencia", {3, 2, "ca", "Valencian", "ES-Valencia", "Valencia"}},
        {"de-de", kNone},
        {"de", kNone},
        {"de-", kNone},
        {"", kNone},
    };
    for (const Case& c : cases)
        expectRecord(QzLanguageInfo::getQzUserLanguagefromStandardCode(c.code), c.expected, c.code);
}

TEST(QzLanguageInfoTest, LookupByLanguageAndCountry) {
    struct Case {
        const char* region;
        const char* language;
        Expected expected;
    };
    const Case cases[] = {
        {"AT", "de", {7, 3, "de", "German", "AT", "Austria"}},
        {"CH", "fr", {12, 4, "fr", "French", "CH", "Switzerland"}},
        {"Hant", "zh", {4, 1, "zh", "Chinese", "Hant", "Traditional"}},
        // No such pair: the language alone decides.
        {"XX", "de", {7, 1, "de", "German", "DE", "Germany"}},
        {"us", "en", {9, 1, "en", "English", "US", "United States"}},
        {"DE", "xx", kNone},
    };
    for (const Case& c : cases)
        expectRecord(QzLanguageInfo::getUserLanguage(c.region, c.language), c.expected,
                     std::string(c.language) + "-" + c.region);
}

TEST(QzLanguageInfoTest, LookupByLanguageAlone) {
    struct Case {
        const char* language;
        Expected expected;
    };
    const Case cases[] = {
        {"de", {7, 1, "de", "German", "DE", "Germany"}},
        {"fr", {12, 1, "fr", "French", "FR", "France"}},
        {"pt", {22, 2, "pt", "Portuguese", "PT", "Portugal"}},
        // By its "US" row; the pseudo-language row comes first in the table but is never chosen.
        {"en", {9, 1, "en", "English", "US", "United States"}},
        {"es", {10, 3, "es", "Spanish", "ES", "Spain, Modern Sort"}},
        // Neither "SV" nor "US": the first Swedish row.
        {"sv", {29, 2, "sv", "Swedish", "FI", "Finland"}},
        {"ja", {17, 1, "ja", "Japanese", "JP", "Japan"}},
        {"EN", kNone},
        {"xx", kNone},
        {"", kNone},
    };
    for (const Case& c : cases)
        expectRecord(QzLanguageInfo::getUserLanguage(c.language), c.expected, c.language);
}

std::vector<std::string> shownNames(const QzLanguageInfo::LanguageNames& names) {
    std::vector<std::string> out;
    for (const auto& [name, code] : names)
        out.push_back(name.translate());
    return out;
}

TEST(QzLanguageInfoTest, InterfaceLanguagesInDisplayOrder) {
    EXPECT_EQ(
        shownNames(QzLanguageInfo::ux_officialLanguages),
        (std::vector<std::string>{"Deutsch", "English (UK)", "English (US)", "Español", "Français", "Italiana",
                                  "Nederlands", "Norsk", "Português", "Svenska", "Українська", "日本", "한국인"}));
    EXPECT_EQ(shownNames(QzLanguageInfo::ux_unofficialLanguages), (std::vector<std::string>{"Pseudo", "Russian"}));
}

TEST(QzLanguageInfoTest, InterfaceLanguagesTranslateBothWays) {
    struct Case {
        const char* name;
        const char* code;
        bool official;
    };
    const Case cases[] = {
        {"English (US)", "en-US", true}, {"Deutsch", "de-DE", true},  {"English (UK)", "en-GB", true},
        {"Español", "es-ES", true},      {"Français", "fr-FR", true}, {"Italiana", "it-IT", true},
        {"日本", "ja-JP", true},         {"한국인", "ko-KR", true},   {"Português", "pt-BR", true},
        {"Nederlands", "nl-NL", true},   {"Norsk", "nb-NO", true},    {"Svenska", "sv-SE", true},
        {"Українська", "uk-UA", true},   {"Russian", "ru-RU", false}, {"Pseudo", "en-PSEUDO", false},
    };
    std::set<std::string> codes;
    for (const Case& c : cases) {
        const auto& names = c.official ? QzLanguageInfo::ux_officialLanguages : QzLanguageInfo::ux_unofficialLanguages;
        auto it = names.find(QZString::Symbol(c.name));
        ASSERT_NE(it, names.end()) << c.name;
        EXPECT_EQ(it->second.translate(), c.code) << c.name;
        // Each code names exactly one language and one row of the table.
        EXPECT_TRUE(codes.insert(c.code).second) << c.code;
        QzLanguageInfo row = QzLanguageInfo::getQzUserLanguagefromStandardCode(c.code);
        EXPECT_EQ(row.languageCode + "-" + row.regionCode, c.code);
    }
    EXPECT_EQ(QzLanguageInfo::ux_officialLanguages.size() + QzLanguageInfo::ux_unofficialLanguages.size(),
              std::size(cases));
}

} // namespace
