// QZBJson::QuickSearchHandler: the tokenizer handler of QZBJson::quickSearchInJsonString. It turns each value
// into a short text and stops the tokenizer at the first one that contains the search text.
#pragma once

#include "BJsonTokenize.h"
#include "QZBJson.h"

#include <cstdint>
#include <string>
#include <utility>

class QZBJson::QuickSearchHandler {
public:
    // `search` must be lower case and outlive the handler.
    explicit QuickSearchHandler(const std::string& search) : search_(search) {}

    // Set once a value's text contains the search text; the tokenizer then stops.
    bool done = false;

    // Tokenizer callbacks. Integers match in decimal, floats as printf's "%f", strings as their raw bytes,
    // hashes as 40 hex digits (no text for the all-zero hash), stamps as 66 and binaries as 2 hex digits per
    // byte, all lower case. Container starts, ends and separators have no text.
    void handle(uint16_t key, uint8_t value);
    void handle(uint16_t key, uint64_t value);
    void handle(uint16_t key, int64_t value);
    void handle(uint16_t key, uint32_t value);
    void handle(uint16_t key, float value);
    void handle(uint16_t key, double value);
    void handle(uint16_t key, std::pair<const char*, const char*> text);
    void handle(uint16_t key, std::pair<const uint8_t*, const uint8_t*> bytes);
    void handle(uint16_t key, const QZHash& hash);
    void handle(uint16_t key, const QZTRev& stamp);
    void handle(uint16_t, BJSonArray) {}
    void handle(uint16_t, BJSonObject) {}
    void handle(uint16_t, BJSonEnd) {}
    void handle(uint16_t, BJSonSeparator) {}

    // True when `text` contains the search text, by the comparison the values are searched with.
    bool matches(const std::string& text) const;

private:
    void check(const std::string& text) { done = matches(text); }

    const std::string& search_;
};
