// The language table, the user interface's languages, and the lookups from codes to table rows.
#include "QzLanguageInfo.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The first row, in table order, for which `matches(languageCode, countryCode)` holds.
QzLanguageInfo findFirst(const std::function<bool(const std::string&, const std::string&)>& matches) {
    for (const auto& [languageId, subLanguages] : QzLanguageInfo::_languageIds)
        for (const auto& [regionId, texts] : subLanguages)
            if (matches(texts[0], texts[2]))
                return QzLanguageInfo(texts, languageId, regionId);
    return QzLanguageInfo();
}

QZString plain(const char* text) {
    return QZString::Symbol(text);
}

} // namespace

// Rows are kept as they have always read, oddities included (Serbian rows as "sa Sanskrit", "kh" for Khmer,
// "Hawiian", the country code "former"): other code may compare against these texts.
const QzLanguageInfo::LanguageTable QzLanguageInfo::_languageIds = {
    {1, {{15, {"ar", "Arabic", "BH", "Bahrain"}}}},
    {1, {{3, {"ar", "Arabic", "EG", "Egypt"}}}},
    {1, {{2, {"ar", "Arabic", "IQ", "Iraq"}}}},
    {1, {{11, {"ar", "Arabic", "JO", "Jordan"}}}},
    {1, {{13, {"ar", "Arabic", "KW", "Kuwait"}}}},
    {1, {{12, {"ar", "Arabic", "LB", "Lebanon"}}}},
    {1, {{4, {"ar", "Arabic", "LY", "Libya"}}}},
    {1, {{6, {"ar", "Arabic", "MA", "Morocco"}}}},
    {1, {{8, {"ar", "Arabic", "OM", "Oman"}}}},
    {1, {{16, {"ar", "Arabic", "QA", "Qatar"}}}},
    {1, {{1, {"ar", "Arabic", "SA", "Saudi Arabia"}}}},
    {1, {{10, {"ar", "Arabic", "SY", "Syria"}}}},
    {1, {{7, {"ar", "Arabic", "TN", "Tunisia"}}}},
    {1, {{14, {"ar", "Arabic", "AE", "U.A.E."}}}},
    {1, {{9, {"ar", "Arabic", "YE", "Yemen"}}}},
    {2, {{1, {"bg", "Bulgarian", "BG", "Bulgaria"}}}},
    {3, {{1, {"ca", "Catalan", "ES", "Spain"}}}},
    {3, {{2, {"ca", "Valencian", "ES-Valencia", "Valencia"}}}},
    {4, {{3, {"zh", "Chinese", "HK", "Hong Kong SAR, PRC"}}}},
    {4, {{5, {"zh", "Chinese", "MO", "Macao SAR"}}}},
    {4, {{4, {"zh", "Chinese", "SG", "Singapore"}}}},
    {4, {{2, {"zh", "Chinese", "Hans", "Simplified"}}}},
    {4, {{1, {"zh", "Chinese", "Hant", "Traditional"}}}},
    {5, {{1, {"cs", "Czech", "CZ", "Czech Republic"}}}},
    {6, {{1, {"da", "Danish", "DK", "Denmark"}}}},
    {7, {{3, {"de", "German", "AT", "Austria"}}}},
    {7, {{1, {"de", "German", "DE", "Germany"}}}},
    {7, {{5, {"de", "German", "LI", "Liechtenstein"}}}},
    {7, {{4, {"de", "German", "LU", "Luxembourg"}}}},
    {7, {{2, {"de", "German", "CH", "Switzerland"}}}},
    {8, {{1, {"el", "Greek", "GR", "Greece"}}}},
    {9, {{3, {"en", "English", "AU", "Australia"}}}},
    {9, {{10, {"en", "English", "BZ", "Belize"}}}},
    {9, {{4, {"en", "English", "CA", "Canada"}}}},
    {9, {{9, {"en", "English", "029", "Caribbean"}}}},
    {9, {{16, {"en", "English", "IN", "India"}}}},
    {9, {{6, {"en", "English", "IE", "Ireland"}}}},
    {9, {{8, {"en", "English", "JM", "Jamaica"}}}},
    {9, {{17, {"en", "English", "MY", "Malaysia"}}}},
    {9, {{5, {"en", "English", "NZ", "New Zealand"}}}},
    {9, {{13, {"en", "English", "PH", "Philippines"}}}},
    {9, {{65535, {"en", "English", "PSEUDO", "United States"}}}},
    {9, {{18, {"en", "English", "SG", "Singapore"}}}},
    {9, {{7, {"en", "English", "ZA", "South Africa"}}}},
    {9, {{11, {"en", "English", "TT", "Trinidad and Tobago"}}}},
    {9, {{2, {"en", "English", "GB", "United Kingdom"}}}},
    {9, {{1, {"en", "English", "US", "United States"}}}},
    {9, {{12, {"en", "English", "ZW", "Zimbabwe"}}}},
    {10, {{11, {"es", "Spanish", "AR", "Argentina"}}}},
    {10, {{16, {"es", "Spanish", "BO", "Bolivia"}}}},
    {10, {{13, {"es", "Spanish", "CL", "Chile"}}}},
    {10, {{9, {"es", "Spanish", "CO", "Colombia"}}}},
    {10, {{5, {"es", "Spanish", "CR", "Costa Rica"}}}},
    {10, {{7, {"es", "Spanish", "DO", "Dominican Republic"}}}},
    {10, {{12, {"es", "Spanish", "EC", "Ecuador"}}}},
    {10, {{17, {"es", "Spanish", "SV", "El Salvador"}}}},
    {10, {{4, {"es", "Spanish", "GT", "Guatemala"}}}},
    {10, {{18, {"es", "Spanish", "HN", "Honduras"}}}},
    {10, {{2, {"es", "Spanish", "MX", "Mexico"}}}},
    {10, {{2, {"es", "Spanish", "419", "Mexico"}}}},
    {10, {{19, {"es", "Spanish", "NI", "Nicaragua"}}}},
    {10, {{6, {"es", "Spanish", "PA", "Panama"}}}},
    {10, {{15, {"es", "Spanish", "PY", "Paraguay"}}}},
    {10, {{10, {"es", "Spanish", "PE", "Peru"}}}},
    {10, {{20, {"es", "Spanish", "PR", "Puerto Rico"}}}},
    {10, {{3, {"es", "Spanish", "ES", "Spain, Modern Sort"}}}},
    {10, {{1, {"es", "Spanish", "ES", "Spain, Traditional Sort"}}}},
    {10, {{21, {"es", "Spanish", "US", "United States"}}}},
    {10, {{14, {"es", "Spanish", "UY", "Uruguay"}}}},
    {10, {{8, {"es", "Spanish", "VE", "Venezuela"}}}},
    {11, {{1, {"fi", "Finnish", "FI", "Finland"}}}},
    {12, {{2, {"fr", "French", "BE", "Belgium"}}}},
    {12, {{3, {"fr", "French", "CA", "Canada"}}}},
    {12, {{1, {"fr", "French", "FR", "France"}}}},
    {12, {{5, {"fr", "French", "LU", "Luxembourg"}}}},
    {12, {{6, {"fr", "French", "MC", "Monaco"}}}},
    {12, {{4, {"fr", "French", "CH", "Switzerland"}}}},
    {13, {{1, {"he", "Hebrew", "IL", "Israel"}}}},
    {14, {{1, {"hu", "Hungarian", "HU", "Hungary"}}}},
    {15, {{1, {"is", "Icelandic", "IS", "Iceland"}}}},
    {16, {{1, {"it", "Italian", "IT", "Italy"}}}},
    {16, {{2, {"it", "Italian", "CH", "Switzerland"}}}},
    {17, {{1, {"ja", "Japanese", "JP", "Japan"}}}},
    {18, {{1, {"ko", "Korean", "KR", "Korea"}}}},
    {19, {{2, {"nl", "Dutch", "BE", "Belgium"}}}},
    {19, {{1, {"nl", "Dutch", "NL", "Netherlands"}}}},
    {20, {{1, {"nb", "Norwegian", "NO", "Bokmål, Norway"}}}},
    {20, {{2, {"no", "Norwegian", "NO", "Nynorsk, Norway"}}}},
    {21, {{1, {"pl", "Polish", "PL", "Poland"}}}},
    {22, {{1, {"pt", "Portuguese", "BR", "Brazil"}}}},
    {22, {{2, {"pt", "Portuguese", "PT", "Portugal"}}}},
    {23, {{1, {"rm", "Romansh", "CH", "Switzerland"}}}},
    {24, {{1, {"ro", "Romanian", "RO", "Romania"}}}},
    {25, {{1, {"ru", "Russian", "RU", "Russia"}}}},
    {26, {{4, {"hr", "Croatian", "BA", "Bosnia and Herzegovina, Latin"}}}},
    {26, {{1, {"hr", "Croatian", "HR", "Croatia"}}}},
    {26, {{7, {"sa", "Sanskrit", "BA", "Bosnia and Herzegovina, Cyrillic"}}}},
    {26, {{6, {"sa", "Sanskrit", "BA", "Bosnia and Herzegovina, Latin"}}}},
    {26, {{3, {"sa", "Sanskrit", "former", "Serbia and Montenegro"}}}},
    {26, {{2, {"sa", "Sanskrit", "former", "Serbia and Montenegro"}}}},
    {27, {{1, {"sk", "Slovak", "SK", "Slovakia"}}}},
    {29, {{2, {"sv", "Swedish", "FI", "Finland"}}}},
    {29, {{1, {"sv", "Swedish", "SE", "Sweden"}}}},
    {30, {{1, {"th", "Thai", "TH", "Thailand"}}}},
    {31, {{1, {"tr", "Turkish", "TR", "Turkey"}}}},
    {32, {{2, {"ur", "Urdu", "reserved", ""}}}},
    {32, {{1, {"ur", "Urdu", "PK", "Pakistan"}}}},
    {33, {{1, {"id", "Indonesian", "ID", "Indonesia"}}}},
    {34, {{1, {"uk", "Ukrainian", "UA", "Ukraine"}}}},
    {35, {{1, {"be", "Belarusian", "BY", "Belarus"}}}},
    {35, {{5, {"be", "Belarusian", "BA", "Bosnia and Herzegovina, Latin"}}}},
    {36, {{1, {"sl", "Slovenian", "SI", "Slovenia"}}}},
    {37, {{1, {"et", "Estonian", "EE", "Estonia"}}}},
    {38, {{1, {"lv", "Latvian", "LV", "Latvia"}}}},
    {39, {{1, {"lt", "Lithuanian", "LT", "Lithuanian"}}}},
    {40, {{1, {"tg", "Tajik", "TJ", "Tajikistan, Cyrillic"}}}},
    {41, {{1, {"fa", "Persian", "IR", "Iran"}}}},
    {42, {{1, {"vi", "Vietnamese", "VN", "Vietnam"}}}},
    {43, {{1, {"hy", "Armenian", "AM", "Armenia"}}}},
    {44, {{2, {"az", "Azerbaijani", "AZ", "Azerbaijan, Cyrillic"}}}},
    {44, {{1, {"az", "Azerbaijani", "AZ", "Azerbaijan, Latin"}}}},
    {45, {{1, {"Basque", "Basque", "Basque", "Basque"}}}},
    {46, {{2, {"dsb", "Lower Sorbian", "DE", "Germany"}}}},
    {46, {{1, {"hsb", "Upper Sorbian", "DE", "Germany"}}}},
    {47, {{1, {"mk", "Macedonian", "FYROM", "Macedonia"}}}},
    {50, {{2, {"tn", "Setswana / Tswana", "BW", "Botswana"}}}},
    {50, {{1, {"tn", "Setswana / Tswana", "ZA", "South Africa"}}}},
    {50, {{1, {"reserved", "", "reserved", ""}}}},
    {50, {{2, {"sd", "Sindhi", "PK", "Pakistan"}}}},
    {52, {{1, {"xh", "isiXhosa", "ZA", "South Africa"}}}},
    {53, {{1, {"zu", "isiZulu", "ZA", "South Africa"}}}},
    {55, {{1, {"ka", "Georgian", "GE", "Georgia"}}}},
    {56, {{1, {"fo", "Faroese", "FO", "Faroe Islands"}}}},
    {57, {{1, {"hi", "Hindi", "IN", "India"}}}},
    {58, {{1, {"mt", "Maltese", "MT", "Malta"}}}},
    {59, {{9, {"smn", "Sami", "FI", "Inari, Finland"}}}},
    {59, {{4, {"smj", "Sami", "NO", "Lule, Norway"}}}},
    {59, {{5, {"smj", "Sami", "SE", "Lule, Sweden"}}}},
    {59, {{3, {"se", "Sami", "FI", "Northern, Finland"}}}},
    {59, {{1, {"se", "Sami", "NO", "Northern, Norway"}}}},
    {59, {{2, {"se", "Sami", "SE", "Northern, Sweden"}}}},
    {59, {{8, {"sms", "Sami", "FI", "Skolt, Finland"}}}},
    {59, {{6, {"sma", "Sami", "NO", "Southern, Norway"}}}},
    {59, {{7, {"sma", "Sami", "SE", "Southern, Sweden"}}}},
    {60, {{2, {"ga", "Irish", "IE", "Ireland"}}}},
    {62, {{2, {"ms", "Malay", "BN", "Brunei Darassalam"}}}},
    {62, {{1, {"ms", "Malay", "MY", "Malaysia"}}}},
    {63, {{1, {"kk", "Kazakh", "KZ", "Kazakhstan"}}}},
    {64, {{1, {"ky", "Kyrgyz", "KG", "Kyrgyzstan"}}}},
    {65, {{1, {"sw", "Swahili", "KE", "Kenya"}}}},
    {66, {{1, {"tk", "Turkmen", "TM", "Turkmenistan"}}}},
    {67, {{2, {"uz", "Uzbek", "UZ", "Uzbekistan, Cyrillic"}}}},
    {67, {{1, {"uz", "Uzbek", "UZ", "Uzbekistan, Latin"}}}},
    {68, {{1, {"tt", "Tatar", "RU", "Russia"}}}},
    {70, {{1, {"pa", "Punjabi", "IN", "India, Gurmukhi script"}}}},
    {70, {{2, {"pa", "Punjabi", "PK", "Pakistan, Arabic script"}}}},
    {71, {{1, {"gu", "Gujarati", "IN", "India"}}}},
    {72, {{1, {"or", "Odia", "IN", "India"}}}},
    {73, {{1, {"ta", "Tamil", "IN", "India"}}}},
    {73, {{2, {"ta", "Tamil", "LK", "Sri Lanka"}}}},
    {74, {{1, {"te", "Telugu", "IN", "India"}}}},
    {75, {{1, {"kn", "Kannada", "IN", "India"}}}},
    {76, {{1, {"ml", "Malayalam", "IN", "India"}}}},
    {77, {{1, {"as", "Assamese", "IN", "India"}}}},
    {78, {{1, {"mr", "Marathi", "IN", "India"}}}},
    {79, {{1, {"sa", "Sanskrit", "IN", "India"}}}},
    {80, {{1, {"mn", "Mongolian", "MN", "Mongolia, Cyrillic"}}}},
    {80, {{2, {"mn", "Mongolian", "MN", "Mongolia, Mong"}}}},
    {81, {{1, {"bo", "Tibetan", "CN", "PRC"}}}},
    {82, {{1, {"cy", "Welsh", "GB", "United Kingdom"}}}},
    {83, {{1, {"kh", "Khmer", "KH", "Cambodia"}}}},
    {84, {{1, {"lo", "Lao", "LA", "Lao PDR"}}}},
    {86, {{1, {"gl", "Galician", "ES", "Spain"}}}},
    {87, {{1, {"kok", "Konkani", "IN", "India"}}}},
    {90, {{1, {"syr", "Syriac", "SY", "Syria"}}}},
    {91, {{1, {"si", "Sinhala", "LK", "Sri Lanka"}}}},
    {92, {{1, {"chr", "Cherokee", "Cher", "Cherokee"}}}},
    {93, {{2, {"iu", "Inuktitut", "CA", "Canada"}}}},
    {93, {{1, {"iu", "Inuktitut", "CA", "Canada"}}}},
    {95, {{2, {"tzm", "Tamazight", "DZ", "Algeria, Latin"}}}},
    {97, {{1, {"ne", "Nepali", "NP", "Nepal"}}}},
    {98, {{1, {"fy", "Frisian", "NL", "Netherlands"}}}},
    {99, {{1, {"ps", "Pashto", "AF", "Afghanistan"}}}},
    {100, {{1, {"fil", "Filipino", "PH", "Philippines"}}}},
    {101, {{1, {"dv", "Divehi", "MV", "Maldives"}}}},
    {103, {{2, {"ff", "Pular", "SN", "Senegal"}}}},
    {104, {{1, {"ha", "Hausa", "NG", "Nigeria"}}}},
    {106, {{1, {"yo", "Yoruba", "NG", "Nigeria"}}}},
    {107, {{1, {"quz", "Quechua", "BO", "Bolivia"}}}},
    {107, {{2, {"quz", "Quechua", "EC", "Ecuador"}}}},
    {107, {{3, {"quz", "Quechua", "PE", "Peru"}}}},
    {108, {{1, {"nso", "Sesotho sa Leboa", "ZA", "South Africa"}}}},
    {109, {{1, {"ba", "Bashkir", "RU", "Russia"}}}},
    {110, {{1, {"lb", "Luxembourgish", "LU", "Luxembourg"}}}},
    {111, {{1, {"kl", "Greenlandic", "GL", "Greenland"}}}},
    {112, {{1, {"ig", "Igbo", "NG", "Nigeria"}}}},
    {115, {{2, {"ti", "Tigrinya", "ER", "Eritrea"}}}},
    {115, {{1, {"ti", "Tigrinya", "ET", "Ethiopia"}}}},
    {115, {{2, {"reserved", "", "reserved", ""}}}},
    {117, {{1, {"haw", "Hawiian", "US", "United States"}}}},
    {120, {{1, {"ii", "Yi", "CN", "PRC"}}}},
    {122, {{1, {"arn", "Mapudungun", "CL", "Chile"}}}},
    {124, {{1, {"moh", "Mohawk", "CA", "Canada"}}}},
    {126, {{1, {"br", "Breton", "FR", "France"}}}},
    {128, {{1, {"ug", "Uyghur", "CN", "PRC"}}}},
    {129, {{1, {"mi", "Maori", "NZ", "New Zealand"}}}},
    {130, {{1, {"oc", "Occitan", "FR", "France"}}}},
    {131, {{1, {"co", "Corsican", "FR", "France"}}}},
    {133, {{1, {"sah", "Sakha", "RU", "Russia"}}}},
    {134, {{1, {"qut", "K'iche", "GT", "Guatemala"}}}},
    {135, {{1, {"rw", "Kinyarwanda", "RW", "Rwanda"}}}},
    {136, {{1, {"wo", "Wolof", "SN", "Senegal"}}}},
    {140, {{1, {"prs", "Dari", "AF", "Afghanistan"}}}},
    {146, {{1, {"ku", "Central Kurdish", "IQ", "Iraq"}}}},
};

// clang-format off
const QzLanguageInfo::LanguageNames QzLanguageInfo::ux_officialLanguages = {
    {plain("English (US)"), plain("en-US")},
    {plain("Deutsch"), plain("de-DE")},
    {plain("English (UK)"), plain("en-GB")},
    {plain("Español"), plain("es-ES")},
    {plain("Français"), plain("fr-FR")},
    {plain("Italiana"), plain("it-IT")},
    {plain("日本"), plain("ja-JP")},
    {plain("한국인"), plain("ko-KR")},
    {plain("Português"), plain("pt-BR")},
    {plain("Nederlands"), plain("nl-NL")},
    {plain("Norsk"), plain("nb-NO")},
    {plain("Svenska"), plain("sv-SE")},
    {plain("Українська"), plain("uk-UA")},
};
// clang-format on

const QzLanguageInfo::LanguageNames QzLanguageInfo::ux_unofficialLanguages = {
    {plain("Russian"), plain("ru-RU")},
    {plain("Pseudo"), plain("en-PSEUDO")},
};

QzLanguageInfo::QzLanguageInfo(const Texts& texts)
    : languageCode(texts[0]), languageName(texts[1]), regionCode(texts[2]), regionName(texts[3]) {}

QzLanguageInfo::QzLanguageInfo(const Texts& texts, int languageId, int regionId) : QzLanguageInfo(texts) {
    this->languageId = languageId;
    this->regionId = regionId;
}

QzLanguageInfo QzLanguageInfo::getQzUserLanguagefromStandardCode(const std::string& code) {
    return findFirst(
        [&](const std::string& language, const std::string& country) { return language + "-" + country == code; });
}

QzLanguageInfo QzLanguageInfo::getUserLanguage(const std::string& regionCode, const std::string& languageCode) {
    QzLanguageInfo info = findFirst([&](const std::string& language, const std::string& country) {
        return language == languageCode && country == regionCode;
    });
    return info.empty() ? getUserLanguage(languageCode) : info;
}

QzLanguageInfo QzLanguageInfo::getUserLanguage(const std::string& languageCode) {
    for (const std::string& country : {upper(languageCode), std::string("US")}) {
        QzLanguageInfo info = findFirst([&](const std::string& language, const std::string& rowCountry) {
            return language == languageCode && upper(rowCountry) == country;
        });
        if (!info.empty())
            return info;
    }
    return findFirst([&](const std::string& language, const std::string&) { return language == languageCode; });
}
