#include "QZBlob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

} // namespace

TEST(QZBlob, ConvertsToAndFromBase64Text) {
    struct Case {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0x00, 0xFB, 0xFF}, "APv/"},
        {{0xFF, 0xFE, 0x00, 0x80}, "//4AgA=="},
    };
    for (const Case& c : cases) {
        const QZBlob blob{c.bytes};
        EXPECT_EQ(blob.toBase64String(), c.text);
        EXPECT_EQ(QZBlob(std::string(c.text)), blob) << c.text;
        QZBlob replaced(Bytes{1, 2, 3, 4, 5});
        replaced.fromBase64String(c.text);
        EXPECT_EQ(replaced, blob) << "fromBase64String replaces the bytes: " << c.text;
    }

    // Text that is not Base64 decodes as far as the decoder reads it; no error.
    EXPECT_EQ(QZBlob(std::string("Zm9v!Zm9v")), QZBlob(Bytes{'f', 'o', 'o'}));
    EXPECT_TRUE(QZBlob(std::string("!!!!")).empty());
}

TEST(QZBlob, CopiesTheBytesItIsMadeFrom) {
    unsigned char source[] = {7, 8, 9};
    const QZBlob fromPointer(source, sizeof source);
    const QZBlob fromPair(QZBlob::Pair(source, 2));
    const QZBlob viaFromPair = QZBlob::fromPair({source + 1, 2});
    QZBlob assigned(Bytes{1});
    assigned = QZBlob::Pair(source, 3);
    source[0] = 0;

    EXPECT_EQ(fromPointer, QZBlob(Bytes{7, 8, 9}));
    EXPECT_EQ(fromPair, QZBlob(Bytes{7, 8}));
    EXPECT_EQ(viaFromPair, QZBlob(Bytes{8, 9}));
    EXPECT_EQ(assigned, QZBlob(Bytes{7, 8, 9}));

    EXPECT_TRUE(QZBlob(nullptr, 5).empty());
    EXPECT_TRUE(QZBlob(QZBlob::Pair(nullptr, 5)).empty());
    assigned = QZBlob::Pair(nullptr, 5);
    EXPECT_TRUE(assigned.empty());
    EXPECT_TRUE(QZBlob().empty());

    QZBlob moved(Bytes{4, 5});
    const QZBlob target = std::move(moved);
    EXPECT_EQ(target, QZBlob(Bytes{4, 5}));
}

TEST(QZBlob, OrdersBytewiseAsUnsignedWithPrefixesFirst) {
    struct Case {
        const char* name;
        Bytes a;
        Bytes b;
        bool less;    // a < b
        bool greater; // b < a
    } cases[] = {
        {"empty before any", {}, {0x00}, true, false},
        {"empty equals empty", {}, {}, false, false},
        {"prefix before longer", {1, 2}, {1, 2, 0}, true, false},
        {"0x7F before 0x80", {0x7F}, {0x80}, true, false},
        {"0x80 before 0xFF", {0x80, 0x00}, {0xFF}, true, false},
        {"first difference decides, not length", {2}, {1, 9, 9}, false, true},
        {"equal", {5, 6}, {5, 6}, false, false},
    };
    for (const Case& c : cases) {
        const QZBlob a{c.a}, b{c.b};
        EXPECT_EQ(a < b, c.less) << c.name;
        EXPECT_EQ(b < a, c.greater) << c.name;
        EXPECT_EQ(a == b, !c.less && !c.greater) << c.name;
    }

    std::vector<QZBlob> sorted = {QZBlob(Bytes{0x80}), QZBlob(Bytes{0x01, 0x00}), QZBlob(), QZBlob(Bytes{0x01}),
                                  QZBlob(Bytes{0x7F})};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<QZBlob>{QZBlob(), QZBlob(Bytes{0x01}), QZBlob(Bytes{0x01, 0x00}),
                                           QZBlob(Bytes{0x7F}), QZBlob(Bytes{0x80})}));
}
