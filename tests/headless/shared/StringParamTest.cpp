#include "StringParam.h"

#include "QZString.h"

#include <gtest/gtest.h>

namespace {
const char kLiteral[] = "static text";
}

TEST(StringParam, EachConstructionFormGivesItsKindAndText) {
    std::string object = "from a string";
    char buffer[32] = "buffer\0garbage";
    std::string_view view("view text", 4);
    QZString key("Import");
    QZString plain(std::string("plain"));
    struct Case {
        const char* name;
        StringParam param;
        StringParam::Kind kind;
        std::string text;
    } cases[] = {
        {"empty", StringParam(), StringParam::Text, ""},
        {"literal", StringParam("tick"), StringParam::Literal, "tick"},
        {"static array", StringParam(kLiteral), StringParam::Literal, "static text"},
        {"writable buffer stops at its NUL", StringParam(buffer), StringParam::Text, "buffer"},
        {"string object", StringParam(object), StringParam::StringObject, "from a string"},
        {"view", StringParam(view), StringParam::Text, "view"},
        {"pointer and length", StringParam("abcdef", 3), StringParam::Text, "abc"},
        {"literal factory", StringParam::literal(kLiteral, 6), StringParam::Literal, "static"},
        {"NUL-terminated literal", StringParam::nulTerminatedLiteral("measured"), StringParam::NulTerminatedLiteral,
         "measured"},
        {"display string key", StringParam(key), StringParam::Literal, "Import"},
        {"plain display string", StringParam(plain), StringParam::StringObject, "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.param.kind(), c.kind) << c.name;
        EXPECT_EQ(c.param.str(), c.text) << c.name;
    }
}

TEST(StringParam, LiteralsAreIdentifiedByTheirCharacters) {
    StringParam a(kLiteral);
    EXPECT_TRUE(a.isLiteral());
    EXPECT_EQ(a.address(), static_cast<const void*>(kLiteral));
    QZString key("Import");
    EXPECT_EQ(StringParam(key).address(), static_cast<const void*>(key.id()));
    EXPECT_FALSE(StringParam(std::string_view("x")).isLiteral());
}

TEST(StringParam, StringObjectReadsTheStringWhenUsed) {
    std::string text = "before";
    StringParam param(text);
    text = "after, longer";
    EXPECT_EQ(param.view(), "after, longer");
}
