// Tests of contact-card addresses: the vCard address value.
#include "QZContactAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QZContactAddressTest, ReadsTheFivePartsAfterTheTwoDropped) {
    struct Case {
        const char* text;
        QZContactAddress address;
    };
    const Case cases[] = {
        {";;1 Main St;Springfield;IL;62701;USA", {"1 Main St", "Springfield", "IL", "62701", "USA"}},
        {"PO 5;Suite 2;Main St;Town;;;", {"Main St", "Town", "", "", ""}},
        {";;;;;;", {}},
        {";;a\\;b;c\\\\;d;e;f", {"a;b", "c\\", "d", "e", "f"}},
        // A backslash that escapes neither ";" nor "\" is kept, as before escaping was written.
        {";;C:\\dir\\x;\\n;\\,;e;f\\", {"C:\\dir\\x", "\\n", "\\,", "e", "f\\"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZContactAddress::fromVCardString(c.text), c.address) << c.text;
}

TEST(QZContactAddressTest, OtherPartCountsGiveTheEmptyAddress) {
    const char* cases[] = {
        "",
        "1 Main St",
        ";;1 Main St;Springfield;IL;62701",
        ";;1 Main St;Springfield;IL;62701;USA;",
        ";;1;Main St;Springfield;IL;62701;USA",
        ";;a\\;b;c;d;e",
        ";;;;;;;",
    };
    for (const char* text : cases)
        EXPECT_TRUE(QZContactAddress::fromVCardString(text).empty()) << text;
}

TEST(QZContactAddressTest, WritesFieldsEscaped) {
    struct Case {
        QZContactAddress address;
        const char* text;
    };
    const Case cases[] = {
        {{"1 Main St", "Springfield", "IL", "62701", "USA"}, ";;1 Main St;Springfield;IL;62701;USA"},
        {{"", "", "", "", "USA"}, ";;;;;;USA"},
        {{"Flat 1; Main St", "", "", "", ""}, ";;Flat 1\\; Main St;;;;"},
        {{"C:\\", "", "", "", "x;"}, ";;C:\\\\;;;;x\\;"},
        {{}, "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZContactAddress::toVCardString(c.address, "fallback"), c.text) << c.text;
}

TEST(QZContactAddressTest, RoundTripsAnyFieldText) {
    const QZContactAddress cases[] = {
        {"1 Main St", "Springfield", "IL", "62701", "USA"},
        {";", ";;", "\\", "\\;", ";\\"},
        {"a\\;b", "", "", "", "\\\\"},
        {"Straße 5", "Zürich", "", "8000", "Schweiz"},
        {"", "", "", "", "x"},
        {"line\nbreak", "", "", "", ""},
    };
    for (const QZContactAddress& address : cases) {
        const std::string text = QZContactAddress::toVCardString(address, "");
        EXPECT_EQ(QZContactAddress::fromVCardString(text), address) << text;
    }
}

TEST(QZContactAddressTest, EmptyOnlyWhenAllFiveAreEmpty) {
    EXPECT_TRUE(QZContactAddress().empty());
    QZContactAddress address;
    for (std::string* field : {&address.street, &address.city, &address.state, &address.postalCode, &address.country}) {
        *field = "x";
        EXPECT_FALSE(address.empty());
        field->clear();
    }
}

} // namespace
