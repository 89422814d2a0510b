#include "QZBJson.h"
#include "QZBJsonTestBytes.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;

namespace {

// Offsets of the elements a flat walk visits.
std::vector<long> flatWalk(const QZBJson& doc) {
    std::vector<long> offsets;
    const uint8_t* first = doc.bytes().data();
    for (QZBJsonCheckedIterator it = doc.get_begin(); it != doc.get_end(); ++it)
        offsets.push_back(it.current() - first);
    return offsets;
}

// Offsets of the members a scoped walk visits from `first`.
std::vector<long> scopedWalk(const QZBJson& doc, QZBJsonCheckedScopedIterator it) {
    std::vector<long> offsets;
    for (const QZBJsonCheckedScopedIterator end = it.end(); it != end; ++it)
        offsets.push_back(it.current() - doc.bytes().data());
    return offsets;
}

using Offsets = std::vector<long>;

} // namespace

TEST(QZBJsonCheckedIterator, FlatWalkChecksEveryPosition) {
    struct Case {
        const char* name;
        const char* doc;
        Offsets visited;
        const char* fault;
    } cases[] = {
        {"object and array", "59 12 07 25 01 78 0A 68 01 0A", {0, 1, 3, 6, 7, 8, 9}, ""},
        {"long-form end and separator", "68 01 8A 00 8E 01 12 05", {0, 1, 2, 4, 6}, ""},
        {"first element cut", "15 05 61", {}, "begin: element has invalid length"},
        {"first long head cut", "95", {}, "begin: element has invalid length"},
        {"later element cut", "12 05 15 05 61", {0}, "++: element returned will have invalid length"},
        {"later LEB128 cut", "12 05 03 80 80", {0}, "++: element returned will have invalid length"},
        {"later long head cut", "12 05 21 95", {0, 2}, "++: element returned will have invalid length"},
        {"over-long LEB128",
         "21 03 FF FF FF FF FF FF FF FF FF FF 01",
         {0},
         "++: element returned will have invalid length"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.doc);
        FaultWatch faults;
        EXPECT_EQ(flatWalk(QZBJsonTest::view(b)), c.visited) << c.name;
        EXPECT_EQ(faults.last(), c.fault) << c.name;
    }
}

TEST(QZBJsonCheckedIterator, IncrementAtTheEndStaysThere) {
    const std::vector<uint8_t> b = bytes("12 05");
    const QZBJsonView doc = QZBJsonTest::view(b);
    QZBJsonCheckedIterator it = doc.get_end();
    FaultWatch faults;
    QZBJsonCheckedIterator before = it++;
    EXPECT_EQ(before, doc.get_end());
    EXPECT_EQ(it, doc.get_end());
    EXPECT_EQ(faults.last(), "++: would advance past the end");
}

TEST(QZBJsonCheckedIterator, ExtentFindsTheMatchingEnd) {
    struct Case {
        const char* name;
        const char* doc;
        long start;
        long extent; // -1: reported, at the end
        const char* fault;
    } cases[] = {
        {"nested", "59 68 01 0A 20 0A", 0, 5, ""},
        {"inner", "59 68 01 0A 20 0A", 1, 3, ""},
        {"separators do not count", "59 12 01 1E 12 02 0A", 0, 6, ""},
        {"long-form end", "68 01 8A 07 0A", 0, 2, ""},
        {"not a container", "12 05", 0, -1, "extent: called on something that is not a { or ["},
        {"at the end", "12 05", 2, -1, "extent: called on end"},
        {"no end", "59 12 05", 0, -1, "extent: length is past end"},
        {"member cut", "59 15 05 0A", 0, -1, "extent: length is past end"},
        {"inner end only", "59 68 0A", 0, -1, "extent: length is past end"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.doc);
        const uint8_t* end = b.data() + b.size();
        FaultWatch faults;
        const QZBJsonCheckedIterator extent = QZBJsonCheckedIterator(b.data() + c.start, end).extent();
        EXPECT_EQ(extent.current() - b.data(), c.extent < 0 ? long(b.size()) : c.extent) << c.name;
        EXPECT_EQ(faults.last(), c.fault) << c.name;
    }
}

TEST(QZBJsonCheckedIterator, InnerGivesTheMembersUpToTheExtent) {
    const std::vector<uint8_t> b = bytes("59 12 07 68 01 0A 25 01 78 0A 22 09");
    const QZBJsonView doc = QZBJsonTest::view(b);
    const QZBJsonCheckedIterator object = doc.get_begin();
    EXPECT_EQ(scopedWalk(doc, object.inner(object.extent())), (Offsets{1, 3, 6}));

    const std::vector<uint8_t> empty = bytes("09 0A");
    const QZBJsonView emptyDoc = QZBJsonTest::view(empty);
    const QZBJsonCheckedIterator start = emptyDoc.get_begin();
    EXPECT_TRUE(start.inner(start.extent()).atEnd());

    // A member that does not fit before the extent ends the level at once.
    const std::vector<uint8_t> cut = bytes("59 15 05 0A");
    const QZBJsonView cutDoc = QZBJsonTest::view(cut);
    const QZBJsonCheckedIterator cutStart = cutDoc.get_begin();
    FaultWatch faults;
    EXPECT_TRUE(cutStart.inner(cutStart.extent()).atEnd());
    EXPECT_EQ(faults.last(), "++: element returned will have invalid length");
}

TEST(QZBJsonCheckedScopedIterator, WalksOneLevel) {
    struct Case {
        const char* name;
        const char* doc;
        Offsets members; // from scoped().begin()
        const char* fault;
    } cases[] = {
        {"object members", "09 12 05 0A", {1}, ""},
        {"nested containers passed whole", "59 68 01 0A 20 0A", {1, 4}, ""},
        {"separators are members", "09 12 01 22 02 1E 12 03 8E 01 22 04 0A", {1, 3, 5, 6, 8, 10}, ""},
        {"empty object", "09 0A", {}, ""},
        {"empty nested array", "09 68 0A 0A", {1}, ""},
        {"long-form end closes the level", "09 12 05 8A 00 22 07", {1}, ""},
        {"long-form end of a nested array", "09 68 01 8A 00 22 07 0A", {1, 5}, ""},
        {"object cut short", "09 12 05 21", {1, 3}, ""},
        {"nested container without end", "09 68 01", {1}, "++: extent didn't find end"},
        {"member cut", "09 12 05 25 09 61 0A", {1}, "++: element returned will have invalid length"},
        {"first member cut", "09 25 09 61 0A", {}, "begin: element has invalid length"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.doc);
        const QZBJsonView doc = QZBJsonTest::view(b);
        FaultWatch faults;
        EXPECT_EQ(scopedWalk(doc, doc.scoped().begin()), c.members) << c.name;
        EXPECT_EQ(faults.last(), c.fault) << c.name;
    }
}

TEST(QZBJsonCheckedScopedIterator, StepsOverWholeContainersAtTheTopLevel) {
    const std::vector<uint8_t> b = bytes("09 12 05 8A 00 22 07 68 0A");
    const QZBJsonView doc = QZBJsonTest::view(b);
    EXPECT_EQ(scopedWalk(doc, doc.scoped()), (Offsets{0, 5, 7}));
    EXPECT_EQ(doc.scoped().unscoped(), doc.get_begin());
}

TEST(QZBJsonCheckedScopedIterator, FindKeyWithinTheLevel) {
    // Key 300 (long head 95 2C), key 44 (long head 82 2C), and key 1 inside a nested object.
    const std::vector<uint8_t> b = bytes("09 95 2C 01 61 59 12 07 0A 82 2C 05 12 09 0A");
    const QZBJsonView doc = QZBJsonTest::view(b);
    const QZBJsonCheckedScopedIterator object = doc.scoped();
    EXPECT_EQ(object.findKey(300, false)->asString(), "a");
    EXPECT_EQ(object.findKey(44, false)->asInt32(), 5);
    EXPECT_EQ(object.findKey(1, false)->asInt32(), 9);
    EXPECT_EQ(object.findKey(2, false), object.end());
    EXPECT_EQ(object.findKey(2, true).current(), QZBJsonIteratorBase::nullElement());
    EXPECT_EQ(findKey(object.begin(), object.end(), 300, BJsonType::String, false)->asString(), "a");
    EXPECT_EQ(findKey(object.begin(), object.end(), 300, BJsonType::UInt8, false), object.end());

    // A key of 300 must not match 44 on a key-only document either.
    const std::vector<uint8_t> only300 = bytes("09 95 2C 01 61 0A");
    const QZBJsonView doc300 = QZBJsonTest::view(only300);
    EXPECT_EQ(doc300.scoped().findKey(44, false), doc300.scoped().end());
    EXPECT_EQ(doc300.findKey(44, false), doc300.get_end());
}

TEST(QZBJsonCheckedScopedIterator, ReadingPatterns) {
    // A message wrapped in one object.
    const std::vector<uint8_t> message = bytes("09 12 05 0A");
    const QZBJsonView doc = QZBJsonTest::view(message);
    auto found = doc.scoped().findKey(1, false);
    ASSERT_NE(found, doc.scoped().end());
    EXPECT_EQ(found->asInt32(), 5);
    EXPECT_EQ(found.current(), doc.findKey(1, true).current());
    EXPECT_EQ(doc.findKey(0, true).current(), message.data());

    // A list of records inside an object, split at separators.
    const std::vector<uint8_t> list = bytes("29 12 01 22 02 1E 12 03 1E 12 04 22 05 0A");
    const QZBJsonView listDoc = QZBJsonTest::view(list);
    std::vector<std::vector<int>> records(1);
    const auto object = listDoc.scoped();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->type() == BJsonType::Separator)
            records.emplace_back();
        else
            records.back().push_back(it->asInt32());
    }
    EXPECT_EQ(records, (std::vector<std::vector<int>>{{1, 2}, {3}, {4, 5}}));
}
