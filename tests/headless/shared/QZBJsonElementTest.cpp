#include "QZBJsonElement.h"
#include "QZBJsonCheckedScopedIterator.h"
#include "QZBJsonTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;

namespace {

QZBJsonElement at(const std::vector<uint8_t>& b) {
    return QZBJsonElement(b.data(), b.data() + b.size());
}

std::string withBytes(const char* head, size_t count, const char* byte = "00") {
    std::string hex = head;
    for (size_t i = 0; i < count; ++i)
        hex += std::string(" ") + byte;
    return hex;
}

} // namespace

TEST(QZBJsonElement, NumericReadersByType) {
    struct Case {
        const char* name;
        std::string element;
        uint8_t u8;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float f;
        double d;
    } cases[] = {
        {"zero", "00", 0, 0, 0, 0, 0, 0, 0},
        {"one", "01", 1, 1, 1, 1, 1, 1, 1},
        {"byte", "02 C8", 200, 200, 200, 200, 200, 200, 200},
        {"unsigned 300", "03 AC 02", 44, 300, 300, 300, 300, 300, 300},
        {"unsigned 2^32+5", "03 85 80 80 80 10", 5, 5, 5, 4294967301, 4294967301, 4294967301.0f, 4294967301.0},
        {"negative -1", "24 00", 0, -1, 0, -1, 0, 0, 0},
        {"negative -300", "04 AB 02", 0, -300, 0, -300, 0, 0, 0},
        {"float 1.5", "46 80 80 80 FE 03", 0, 0, 0, 0, 0, 1.5f, 1.5},
        {"double 0.1", "77 9A B3 E6 CC 99 B3 E6 DC 3F", 0, 0, 0, 0, 0, 0.1f, 0.1},
        {"double 1e300", "07 9C EB 81 C0 C8 87 F9 9B 7E", 0, 0, 0, 0, 0, HUGE_VALF, 1e300},
        {"fixed all ones", "0F FF FF FF FF", 255, -1, 4294967295u, 4294967295, 4294967295, 4294967295.0f, 4294967295.0},
        {"string", "05 01 39", 0, 0, 0, 0, 0, 0, 0},
        {"object start", "09", 0, 0, 0, 0, 0, 0, 0},
        {"hash", withBytes("0B", 20, "11"), 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.element);
        const QZBJsonElement e = at(b);
        EXPECT_EQ(e.asUint8(), c.u8) << c.name;
        EXPECT_EQ(e.asInt32(), c.i32) << c.name;
        EXPECT_EQ(e.asUint32(), c.u32) << c.name;
        EXPECT_EQ(e.asInt64(), c.i64) << c.name;
        EXPECT_EQ(e.asUint64(), c.u64) << c.name;
        EXPECT_EQ(e.asFloat(), c.f) << c.name;
        EXPECT_EQ(e.asDouble(), c.d) << c.name;
        EXPECT_EQ(e.asBool(), e.type() == BJsonType::One) << c.name;
    }
}

TEST(QZBJsonElement, LengthByTypeAndHeadForm) {
    struct Case {
        const char* name;
        std::string element;
        size_t length;
    } cases[] = {
        {"zero", "00", 1},
        {"long-head one", "81 09", 2},
        {"byte", "02 05", 2},
        {"LEB128", "33 AC 02", 3},
        {"long-head LEB128", "93 2C AC 02", 4},
        {"padded LEB128", "03 80 80 00", 4},
        {"negative", "04 00", 2},
        {"float", "46 80 80 80 FE 03", 6},
        {"string", "95 2C 02 61 62", 5},
        {"empty binary", "5D 00", 2},
        {"array start", "68", 1},
        {"end", "0A", 1},
        {"long-head end", "8A 00", 2},
        {"long-head separator", "8E 09", 2},
        {"hash", withBytes("0B", 20), 21},
        {"stamp", withBytes("8C 10", 33), 35},
        {"fixed", "0F 00 00 00 00", 5},
        // Cut elements measure past the bytes they have.
        {"string cut", "15 05 61", 7},
        {"fixed cut", "0F 00 00", 5},
        {"hash cut", withBytes("0B", 19), 21},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.element);
        EXPECT_EQ(at(b).length(), c.length) << c.name;
        EXPECT_EQ(at(b).fits(), c.length <= b.size()) << c.name;
    }
}

TEST(QZBJsonElement, LengthsThatCannotBeReadStopAtTheEnd) {
    struct Case {
        const char* name;
        std::string element;
        const char* fault;
    } cases[] = {
        {"long head alone", "95", ""},
        {"LEB128 cut", "03 80 80", ""},
        {"string count cut", "05 80", ""},
        {"eleven-byte LEB128", withBytes("03", 11, "FF"), "varIntLength: More than 10 bytes in a varInt"},
        {"string of 2^31 bytes", "05 FE FF FF FF 07 61", "length: binary/string array length invalid"},
        {"binary of 2^64 bytes", withBytes("0D", 9, "FF") + " 01", "length: binary/string array length invalid"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.element);
        FaultWatch faults;
        EXPECT_EQ(at(b).length(), QZBJsonElement::kPastEnd) << c.name;
        EXPECT_EQ(faults.last(), c.fault) << c.name;
    }
}

TEST(QZBJsonElement, KeysOfBothHeadForms) {
    struct Case {
        const char* element;
        uint32_t key;
    } cases[] = {{"72", 7}, {"81 00", 0}, {"82 08", 8}, {"95 2C", 300}, {"F2 FF", 2047}, {"F2", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(at(bytes(c.element)).key(), c.key) << c.element;
    // No byte left: a type-0 element with key 0.
    const uint8_t byte = 0x7F;
    const QZBJsonElement atEnd(&byte + 1, &byte + 1);
    EXPECT_EQ(atEnd.type(), BJsonType::Zero);
    EXPECT_EQ(atEnd.key(), 0u);
    EXPECT_EQ(atEnd.asInt64(), 0);
    EXPECT_FALSE(atEnd.fits());
}

TEST(QZBJsonElement, TextAndBytesReaders) {
    const std::vector<uint8_t> text = bytes("95 2C 03 61 00 62");
    EXPECT_EQ(at(text).asString(), std::string("a\0b", 3));
    EXPECT_EQ(at(text).asStringView(), std::string_view("a\0b", 3));
    EXPECT_EQ(at(text).binary_copy(), (std::vector<uint8_t>{0x61, 0x00, 0x62}));

    const std::vector<uint8_t> binary = bytes("0D 02 68 69");
    EXPECT_EQ(at(binary).asString(), "");
    EXPECT_EQ(at(binary).asStringView(), "");
    EXPECT_EQ(at(binary).string_copy(), "hi");

    // A count that reaches past the end reads as empty, with a report.
    const std::vector<uint8_t> cut = bytes("05 05 61");
    FaultWatch faults;
    EXPECT_EQ(at(cut).asString(), "");
    EXPECT_TRUE(at(cut).binary_copy().empty());
    EXPECT_EQ(faults.last(), "string_copy: length past end");
}

TEST(QZBJsonElement, HashesAndStamps) {
    const std::vector<uint8_t> hash = bytes(withBytes("8B 09", 20, "5A"));
    EXPECT_FALSE(at(hash).asHash().empty());
    EXPECT_EQ(at(hash).asHash().data()[19], 0x5A);
    EXPECT_TRUE(at(hash).asTRev().empty());
    const std::vector<uint8_t> stamp = bytes(withBytes("0C", 33, "7E"));
    EXPECT_EQ(at(stamp).asTRev().data()[32], 0x7E);
    EXPECT_TRUE(at(stamp).asHash().empty());
    EXPECT_TRUE(at(bytes("00")).asHash().empty());
    EXPECT_TRUE(at(bytes(withBytes("0B", 19, "5A"))).asHash().empty());
    EXPECT_TRUE(at(bytes(withBytes("0C", 32, "5A"))).asTRev().empty());
}

TEST(QZBJsonElement, ReadVarInt) {
    struct Case {
        const char* name;
        std::string input;
        uint64_t value;
        size_t count;
        const char* fault;
    } cases[] = {
        {"zero", "00", 0, 1, ""},
        {"padded zero", "80 80 00", 0, 3, ""},
        {"300", "AC 02 FF", 300, 2, ""},
        {"ten bytes", withBytes("FF", 8, "FF") + " 01", UINT64_MAX, 10, ""},
        {"tenth gives bit 63 only", withBytes("80", 8, "80") + " 7F", 1ull << 63, 10, ""},
        {"eleven bytes", withBytes("FF", 10, "FF"), UINT64_MAX, 10, "readVarInt: More than 10 bytes in a varInt"},
        {"cut", "AC 82", 300, 2, "readVarInt: varInt past end"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> b = bytes(c.input);
        FaultWatch faults;
        size_t count = 99;
        EXPECT_EQ(QZBJsonElement::readVarInt(b.data(), b.data() + b.size(), count), c.value) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(faults.last(), c.fault) << c.name;
    }
    const std::vector<uint8_t> wide = bytes("FF FF FF FF FF 01");
    size_t count;
    EXPECT_EQ(QZBJsonElement::readVarInt32(wide.data(), wide.data() + wide.size(), count), 0xFFFFFFFFu);
    EXPECT_EQ(count, 6u);
}

TEST(QZBJsonElement, NarrowToFloatRoundsAndSaturates) {
    EXPECT_EQ(QZBJsonElement::narrowToFloat(0.1), 0.1f);
    // Halfway between the largest float and 2^128 is where rounding reaches infinity.
    const double halfway = 0x1.ffffffp127;
    EXPECT_EQ(QZBJsonElement::narrowToFloat(std::nextafter(halfway, 0.0)), 3.4028234663852886e38f);
    EXPECT_EQ(QZBJsonElement::narrowToFloat(halfway), HUGE_VALF);
    EXPECT_EQ(QZBJsonElement::narrowToFloat(-1e300), -HUGE_VALF);
    EXPECT_TRUE(std::isnan(QZBJsonElement::narrowToFloat(NAN)));
}

TEST(QZBJsonElement, AsScopedYieldsTheMembersOfAWholeContainer) {
    const std::vector<uint8_t> doc = bytes("59 12 07 25 01 78 0A 22 09");
    const QZBJsonIteratorBase outer(doc.data(), doc.data() + doc.size());
    const QZBJsonCheckedScopedIterator object = at(doc).asScoped(outer);
    std::vector<uint32_t> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it->key());
    EXPECT_EQ(keys, (std::vector<uint32_t>{1, 2}));

    // Not a container, or one whose end lies outside: empty, at the null iterator's end.
    const QZBJsonElement member(doc.data() + 1, doc.data() + doc.size());
    const QZBJsonCheckedScopedIterator none = member.asScoped(outer);
    EXPECT_EQ(none.current(), QZBJsonIteratorBase::nullElement() + 1);
    EXPECT_EQ(none.begin(), none.end());
    const QZBJsonIteratorBase shorter(doc.data(), doc.data() + 6);
    EXPECT_TRUE(at(doc).asScoped(shorter).atEnd());
}
