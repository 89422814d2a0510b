// QZUnicodeText: Unicode case mapping, normalisation and number formatting through ICU.
#pragma once

#include <string>

class QZUnicodeText {
public:
    QZUnicodeText() = delete;

    // Full case mapping of UTF-8 text, independent of any locale.
    static std::string toUpper(const std::string& text);
    static std::string toLower(const std::string& text);
    // Compatibility decomposition (NFKD), then lower case; the text unchanged when ICU cannot normalise it.
    static std::string decomposeCompatibleLower(const std::string& text);
    // Canonical decomposition (NFD); the text unchanged when ICU cannot normalise it.
    static std::string decomposeCanonical(const std::string& text);
    // The number in decimal digits grouped by thousands with ","; plain digits when ICU cannot format it.
    static std::string formatGrouped(unsigned long long number);
};
