// QzLanguageInfo: one language-and-country pair of the program's language table, the table itself, the
// languages the user interface offers, and the lookups from language and country codes to a table row.
#pragma once

#include "QZString.h"

#include <array>
#include <map>
#include <string>

class QzLanguageInfo {
public:
    // Language code, English language name, country code, English country name.
    using Texts = std::array<std::string, 4>;
    // Primary language identifier -> (sub-language identifier -> row); every inner map holds one row. Walking
    // it visits rows by ascending primary identifier and, within one identifier, in table order.
    using LanguageTable = std::multimap<int, std::multimap<int, Texts>>;
    // Name shown to the user -> language and country code joined by "-"; both plain display strings.
    using LanguageNames = std::map<QZString, QZString>;

    // The 214 rows known to the program, numbered as Windows language identifiers.
    static const LanguageTable _languageIds;
    // The languages the user interface offers, and those it understands without offering them.
    static const LanguageNames ux_officialLanguages;
    static const LanguageNames ux_unofficialLanguages;

    // The empty record: four empty texts, both identifiers 0.
    QzLanguageInfo() = default;
    // A record of four texts in the order of `Texts`, identifiers 0.
    explicit QzLanguageInfo(const Texts& texts);
    QzLanguageInfo(const Texts& texts, int languageId, int regionId);

    // The first row whose language code, "-" and country code equal `code` ("de-DE"), case-sensitive;
    // the empty record when none does.
    static QzLanguageInfo getQzUserLanguagefromStandardCode(const std::string& code);
    // The first row with exactly these country and language codes; when none, getUserLanguage(languageCode).
    static QzLanguageInfo getUserLanguage(const std::string& regionCode, const std::string& languageCode);
    // The first row of the language whose country code equals the language code, else the first whose country
    // code is "US", else the first of the language (country codes compared in upper case, the language code
    // exactly); the empty record when the language has no row.
    static QzLanguageInfo getUserLanguage(const std::string& languageCode);

    bool empty() const { return languageCode.empty(); }

    std::string languageCode;
    std::string languageName;
    std::string regionCode;
    std::string regionName;
    int languageId = 0; // primary language identifier
    int regionId = 0;   // sub-language identifier (65535 for the pseudo-language)
};
