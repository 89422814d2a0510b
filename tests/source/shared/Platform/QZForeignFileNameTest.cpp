// Names from other devices as single path components: separators, NUL bytes and the dot names never reach the
// file system as they came.
#include "QZForeignFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QZForeignFileNameTest, HostileNamesBecomeOneComponent) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string name, escaped;
    } cases[] = {
        {"plain name kept", "Holiday 2020", "Holiday 2020"},
        {"empty stays empty", "", ""},
        {"separators become colons", "a/b/c", "a:b:c"},
        {"leading separator", "/etc", ":etc"},
        {"dot", ".", "%2E"},
        {"dot dot", "..", "%2E%2E"},
        {"dot dot with a separator", "../x", "..:x"},
        {"three dots are a name", "...", "..."},
        {"NUL dropped", "ab\0cd"s, "abcd"},
        {"NUL cannot hide a dot dot", ".\0."s, "%2E%2E"},
        {"NUL only", "\0"s, ""},
        {"UTF-8 bytes kept", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"backslash is a plain byte", "a\\b", "a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZForeignFileName::escapeForeignFileName(c.name), c.escaped) << c.what;
}

} // namespace
