#include "QZBJsonRWBase.h"
#include "QZBJsonLazyBuffer.h"
#include "QZBJsonStackBuffer.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;
using QZBJsonTest::hex;

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

struct Case {
    const char* name;
    std::function<bool(Writer&)> write;
    const char* expected;
};

QZHash sampleHash() {
    std::array<uint8_t, 20> b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(0xA0 + i);
    return QZHash(b);
}

QZTRev sampleStamp() {
    uint8_t b[33];
    for (size_t i = 0; i < sizeof b; ++i)
        b[i] = static_cast<uint8_t>(i + 1);
    return QZTRev(b);
}

// The same writing operations must give the same bytes whatever the byte store.
template <class Buffer> class QZBJsonRWBaseBuffers : public ::testing::Test {};
using BufferKinds =
    ::testing::Types<QZBJsonVectorBuffer<128>, QZBJsonVectorBuffer<64>, QZBJsonStackBuffer<256>, QZBJsonLazyBuffer>;
TYPED_TEST_SUITE(QZBJsonRWBaseBuffers, BufferKinds);

} // namespace

TEST(QZBJsonRWBase, ShortestEncodings) {
    const Case cases[] = {
        // The worked examples of the format.
        {"key 1, integer 5", [](Writer& w) { return w.Int32(1, 5); }, "12 05"},
        {"key 2, true", [](Writer& w) { return w.Bool(2, true); }, "21"},
        {"key 2, false", [](Writer& w) { return w.Bool(2, false); }, "20"},
        {"key 2, empty string", [](Writer& w) { return w.String(2, std::string()); }, "20"},
        {"key 3, integer 300", [](Writer& w) { return w.Int32(3, 300); }, "33 AC 02"},
        {"key 0, integer 100000", [](Writer& w) { return w.Int32(100000); }, "0F A0 86 01 00"},
        {"key 2, integer -1", [](Writer& w) { return w.Int32(2, -1); }, "24 00"},
        {"key 4, float 1.5", [](Writer& w) { return w.Double(4, 1.5f); }, "46 80 80 80 FE 03"},
        {"key 7, double 0.1", [](Writer& w) { return w.Double(7, 0.1); }, "77 9A B3 E6 CC 99 B3 E6 DC 3F"},
        {"key 300, string ab", [](Writer& w) { return w.String(300, "ab", 2); }, "95 2C 02 61 62"},
        {"key 5, object",
         [](Writer& w) {
             return w.Type(5, BJsonType::Object) && w.Int32(1, 7) && w.String(2, "x", 1) && w.Type(BJsonType::End);
         },
         "59 12 07 25 01 78 0A"},
        {"key 6, array",
         [](Writer& w) {
             return w.Type(6, BJsonType::Array) && w.Int32(1) && w.Int32(2) && w.Int32(3) && w.Type(BJsonType::End);
         },
         "68 01 02 02 02 03 0A"},
        {"empty object", [](Writer& w) { return w.Type(BJsonType::Object) && w.Type(BJsonType::End); }, "09 0A"},
        {"record",
         [](Writer& w) {
             return w.Type(3, BJsonType::Object) && w.writeInteger(1, 5u) && w.String(2, "ab", 2) &&
                    w.Type(BJsonType::End);
         },
         "39 12 05 25 02 61 62 0A"},
        // Integer boundaries.
        {"Int32 0", [](Writer& w) { return w.Int32(0); }, "00"},
        {"Int32 1", [](Writer& w) { return w.Int32(1); }, "01"},
        {"Int32 255", [](Writer& w) { return w.Int32(255); }, "02 FF"},
        {"Int32 256", [](Writer& w) { return w.Int32(256); }, "03 80 02"},
        {"Int32 16382", [](Writer& w) { return w.Int32(16382); }, "03 FE 7F"},
        {"Int32 16383", [](Writer& w) { return w.Int32(16383); }, "0F FF 3F 00 00"},
        {"Int32 -2", [](Writer& w) { return w.Int32(-2); }, "04 01"},
        {"Int32 min", [](Writer& w) { return w.Int32(INT32_MIN); }, "04 FF FF FF FF 07"},
        {"Int64 -1", [](Writer& w) { return w.Int64(-1); }, "04 00"},
        {"Int64 min", [](Writer& w) { return w.Int64(INT64_MIN); }, "04 FF FF FF FF FF FF FF FF 7F"},
        {"Uint32 max", [](Writer& w) { return w.Uint32(0xFFFFFFFF); }, "0F FF FF FF FF"},
        {"Uint64 0xFFFFFFFE", [](Writer& w) { return w.Uint64(0xFFFFFFFEull); }, "0F FE FF FF FF"},
        {"Uint64 0xFFFFFFFF", [](Writer& w) { return w.Uint64(0xFFFFFFFFull); }, "03 FF FF FF FF 0F"},
        {"Uint64 max", [](Writer& w) { return w.Uint64(UINT64_MAX); }, "03 FF FF FF FF FF FF FF FF FF 01"},
        {"Fixed32 5", [](Writer& w) { return w.Fixed32(5); }, "0F 05 00 00 00"},
        {"Null", [](Writer& w) { return w.Null(3); }, "30"},
        // Floats.
        {"Double -0.0f", [](Writer& w) { return w.Double(-0.0f); }, "00"},
        {"Double 1.0", [](Writer& w) { return w.Double(1.0); }, "01"},
        {"Double 0.5f", [](Writer& w) { return w.Double(0.5f); }, "06 80 80 80 F8 03"},
        {"Double 0.5 as float", [](Writer& w) { return w.Double(0.5); }, "06 80 80 80 F8 03"},
        {"Double float NaN", [](Writer& w) { return w.Double(std::numeric_limits<float>::quiet_NaN()); },
         "06 80 80 80 FE 07"},
        {"Double 1e300", [](Writer& w) { return w.Double(1e300); }, "07 9C EB 81 C0 C8 87 F9 9B 7E"},
        // Strings, binaries, hashes and stamps.
        {"String empty key 5", [](Writer& w) { return w.String(5, "", 0); }, "50"},
        {"Binary empty key 5", [](Writer& w) { return w.Binary(5, nullptr, 0); }, "5D 00"},
        {"Binary 2 bytes", [](Writer& w) { return w.Binary("\x01\x02", 2); }, "0D 02 01 02"},
        {"empty hash", [](Writer& w) { return w.QZHash(1, QZHash()); }, "10"},
        {"empty stamp", [](Writer& w) { return w.QZTRev(1, QZTRev()); }, "10"},
        {"hash", [](Writer& w) { return w.QZHash(1, sampleHash()); },
         "1B A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3"},
        // Heads.
        {"key 7 short head", [](Writer& w) { return w.Int32(7, 2); }, "72 02"},
        {"key 8 long head", [](Writer& w) { return w.Int32(8, 2); }, "82 08 02"},
        {"key 2047", [](Writer& w) { return w.Int32(2047, 2); }, "F2 FF 02"},
        {"separator", [](Writer& w) { return w.Separator(3); }, "3E"},
        {"keyed end stays one byte", [](Writer& w) { return w.Type(BJsonType::Array) && w.Type(9, BJsonType::End); },
         "08 0A"},
        {"key is used once", [](Writer& w) { return w.Int32(3, 2) && w.Int32(2); }, "32 02 02 02"},
        {"raw keeps the key",
         [](Writer& w) {
             const uint8_t raw[] = {0xAA, 0xBB};
             w.setNextKey(4);
             return w.Raw(raw, raw + 2) && w.Bool(true);
         },
         "AA BB 41"},
        {"writeVarIntVal", [](Writer& w) { return w.writeVarIntVal(300); }, "AC 02"},
    };
    for (const Case& c : cases) {
        Writer w;
        EXPECT_TRUE(c.write(w)) << c.name;
        EXPECT_EQ(hex(w.bytes()), c.expected) << c.name;
    }
}

TEST(QZBJsonRWBase, KeysAboveTheirRangeAreRefusedAndWriteNothing) {
    struct Refusal {
        const char* name;
        std::function<bool(Writer&)> write;
    } cases[] = {
        {"Int32 key 2048", [](Writer& w) { return w.Int32(2048, 5); }},
        {"String key 65535", [](Writer& w) { return w.String(65535, "abc", 3); }},
        {"hash key 4000", [](Writer& w) { return w.QZHash(4000, sampleHash()); }},
        {"object key 2048", [](Writer& w) { return w.Type(2048, BJsonType::Object); }},
        {"separator key 8", [](Writer& w) { return w.Separator(8); }},
        {"separator type key 9", [](Writer& w) { return w.Type(9, BJsonType::Separator); }},
    };
    for (const auto& c : cases) {
        FaultWatch faults;
        Writer w;
        EXPECT_FALSE(c.write(w)) << c.name;
        EXPECT_TRUE(w.get_empty()) << c.name;
        EXPECT_EQ(faults.count(), 1u) << c.name;
        // The refused key does not stick to the next element.
        EXPECT_TRUE(w.Bool(true));
        EXPECT_EQ(hex(w.bytes()), "01") << c.name;
    }
}

TEST(QZBJsonRWBase, ValuesReadBackAsWritten) {
    Writer w;
    const uint64_t unsignedValues[] = {0,     1,     2,          255,        256,         16382,
                                       16383, 65535, 0xFFFFFFFE, 0xFFFFFFFF, 0x100000000, UINT64_MAX};
    const int64_t signedValues[] = {-1,        -2,       -255, -256, -16383, INT32_MIN, int64_t(INT32_MIN) - 1,
                                    INT64_MIN, INT64_MAX};
    const double doubles[] = {0.5, -0.5, 0.1, -1e300, 3.4028234663852886e38, 1e-310, HUGE_VAL, -HUGE_VAL};
    uint16_t key = 8;
    for (uint64_t v : unsignedValues)
        w.Uint64(key++, v);
    for (int64_t v : signedValues)
        w.Int64(key++, v);
    for (double v : doubles)
        w.Double(key++, v);
    w.Double(key++, std::numeric_limits<double>::quiet_NaN());
    w.Double(key++, std::numeric_limits<float>::denorm_min());
    const std::string longText(300, 'q');
    const std::string withNul("a\0b", 3);
    w.String(key++, longText);
    w.String(key++, withNul);
    w.String(key++, "\xC3\xA9t\xC3\xA9");
    const uint8_t blob[] = {0, 1, 2, 0xFF};
    w.Binary(key++, blob, sizeof blob);
    w.QZHash(key++, sampleHash());
    w.QZTRev(key++, sampleStamp());
    w.Int32(key++, INT32_MIN);
    w.Uint32(key++, 0xFFFFFFFF);
    w.Fixed32(key++, 7);

    key = 8;
    for (uint64_t v : unsignedValues)
        EXPECT_EQ(w.findKey(key++, true)->asUint64(), v) << v;
    for (int64_t v : signedValues)
        EXPECT_EQ(w.findKey(key++, true)->asInt64(), v) << v;
    for (double v : doubles)
        EXPECT_EQ(w.findKey(key++, true)->asDouble(), v) << v;
    EXPECT_TRUE(std::isnan(w.findKey(key++, true)->asDouble()));
    EXPECT_EQ(w.findKey(key++, true)->asFloat(), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(w.findKey(key++, true)->asString(), longText);
    EXPECT_EQ(w.findKey(key++, true)->asString(), withNul);
    EXPECT_EQ(w.findKey(key++, true)->asString(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(w.findKey(key++, true)->binary_copy(), std::vector<uint8_t>(blob, blob + sizeof blob));
    EXPECT_EQ(w.findKey(key++, true)->asHash(), sampleHash());
    EXPECT_EQ(w.findKey(key++, true)->asTRev(), sampleStamp());
    EXPECT_EQ(w.findKey(key++, true)->asInt32(), INT32_MIN);
    EXPECT_EQ(w.findKey(key++, true)->asUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(w.findKey(key++, true)->asUint32(), 7u);
    // Missing members read as their defaults.
    EXPECT_EQ(w.findKey(2000, true)->asInt64(), 0);
    EXPECT_TRUE(w.findKey(2000, true)->asHash().empty());
    EXPECT_TRUE(w.findKey(2000, true)->asTRev().empty());
}

TEST(QZBJsonRWBase, EveryKeyRoundTripsWithTheRightHead) {
    for (uint32_t key = 0; key <= 2047; ++key) {
        Writer w;
        ASSERT_TRUE(w.Int32(static_cast<uint16_t>(key), 9));
        const QZBJsonElement e = *w.get_begin();
        ASSERT_EQ(e.headLength(), key <= 7 ? 1u : 2u) << key;
        ASSERT_EQ(e.key(), key);
        ASSERT_EQ(e.asInt32(), 9) << key;
    }
}

TEST(QZBJsonRWBase, SplicesDocumentsWrittenElsewhere) {
    enum Op { Wrap, ExistingArray, ExistingObject };
    struct Splice {
        const char* name;
        Op op;
        const char* doc;
        uint16_t key;
        const char* expected;
        bool faulted;
    } cases[] = {
        {"wrap empty", Wrap, "", 4, "40", false},
        {"wrap members", Wrap, "12 05", 4, "49 12 05 0A", false},
        {"wrap nested", Wrap, "12 05 68 01 0A", 0, "09 12 05 68 01 0A 0A", false},
        {"wrap unclosed container", Wrap, "12 05 68 01", 4, "40", true},
        {"wrap stray end", Wrap, "12 05 0A 22 07", 4, "40", true},
        {"wrap cut element", Wrap, "15 05 61", 4, "40", true},
        {"array", ExistingArray, "68 01 02 02 0A", 2, "28 01 02 02 0A", false},
        {"empty array", ExistingArray, "68 0A", 2, "28 0A", false},
        {"array start alone", ExistingArray, "68", 2, "28 0A", false},
        {"long-head array", ExistingArray, "88 09 01 0A", 300, "98 2C 01 0A", false},
        {"not an array", ExistingArray, "12 05", 2, "20", false},
        {"empty document", ExistingArray, "", 2, "20", false},
        {"array that does not close", ExistingArray, "68 01 69 0A", 2, "20", true},
        {"trailing members left out", ExistingArray, "68 01 0A 22 07", 2, "28 01 0A", true},
        {"long end written short", ExistingArray, "68 01 8A 05", 2, "28 01 0A", false},
        {"object", ExistingObject, "59 12 07 25 01 78 0A", 5, "59 12 07 25 01 78 0A", false},
        {"object wanted, array given", ExistingObject, "68 0A", 5, "50", false},
    };
    for (const Splice& c : cases) {
        const std::vector<uint8_t> doc = bytes(c.doc);
        const QZBJsonView source = QZBJsonTest::view(doc);
        FaultWatch faults;
        Writer w;
        w.setNextKey(c.key);
        switch (c.op) {
        case Wrap:
            w.WrapWithObject(source);
            break;
        case ExistingArray:
            w.ExistingArray(source);
            break;
        case ExistingObject:
            w.ExistingObject(source);
            break;
        }
        EXPECT_EQ(hex(w.bytes()), c.expected) << c.name;
        EXPECT_EQ(faults.count() > 0, c.faulted) << c.name;
    }
}

TEST(QZBJsonRWBase, AddMemberCopiesInTheShortestForm) {
    struct Copy {
        const char* name;
        const char* element;
        const char* expected;
    } cases[] = {
        {"fixed-form 5", "0F 05 00 00 00", "02 05"},
        {"fixed-form large", "1F 00 00 01 00", "1F 00 00 01 00"},
        {"padded LEB128", "33 AC 82 80 00", "33 AC 02"},
        {"byte 1 as UInt8", "22 01", "21"},
        {"negative", "24 00", "24 00"},
        {"float that is 1", "46 80 80 80 FC 03", "41"},
        {"double that is a float", "77 80 80 80 80 80 80 80 F8 3F", "71"},
        {"long head, short key", "81 00", "01"},
        {"string", "95 2C 02 61 62", "95 2C 02 61 62"},
        {"empty string", "25 00", "20"},
        {"binary", "3D 01 FF", "3D 01 FF"},
        {"zero hash", "1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "10"},
        {"separator", "2E", "2E"},
        {"null", "50", "50"},
    };
    for (const Copy& c : cases) {
        const std::vector<uint8_t> doc = bytes(c.element);
        const QZBJsonView source = QZBJsonTest::view(doc);
        QZBJsonCheckedIterator it = source.get_begin();
        Writer w;
        EXPECT_TRUE(w.addMember(it)) << c.name;
        EXPECT_EQ(hex(w.bytes()), c.expected) << c.name;
    }
}

TEST(QZBJsonRWBase, AddMemberCopiesContainersWholeAndSkipsThem) {
    const std::vector<uint8_t> doc = bytes("12 05 59 68 01 0A 20 0A 32 02 0A");
    const QZBJsonView source = QZBJsonTest::view(doc);
    Writer w;
    for (QZBJsonCheckedIterator it = source.get_begin(); it != source.get_end(); ++it)
        ASSERT_TRUE(w.addMember(it));
    // The stray end at the top level is not copied.
    EXPECT_EQ(hex(w.bytes()), "12 05 59 68 01 0A 20 0A 32 02");

    const std::vector<uint8_t> unclosed = bytes("59 12 05");
    const QZBJsonView broken = QZBJsonTest::view(unclosed);
    FaultWatch faults;
    Writer out;
    QZBJsonCheckedIterator it = broken.get_begin();
    EXPECT_FALSE(out.addMember(it));
    EXPECT_TRUE(it.atEnd());
    EXPECT_TRUE(out.get_empty());
    EXPECT_EQ(faults.last(), "extent: length is past end");
}

TEST(QZBJsonRWBase, CopiesCarryBytesAndKey) {
    Writer w;
    w.Int32(1, 5);
    w.setNextKey(6);
    Writer copy(w);
    EXPECT_EQ(copy, w);
    copy.Bool(true);
    EXPECT_EQ(hex(copy.bytes()), "12 05 61");

    const QZBJsonView view(w);
    QZBJsonRWBase<QZBJsonVectorBuffer<64>> fromDoc(view);
    EXPECT_EQ(fromDoc.getNextKey(), 0);
    EXPECT_EQ(fromDoc, w);
}

TYPED_TEST(QZBJsonRWBaseBuffers, WritesTheSameBytes) {
    QZBJsonRWBase<TypeParam> w;
    EXPECT_TRUE(w.get_empty());
    EXPECT_EQ(w.get_begin(), w.get_end());
    w.Type(3, BJsonType::Object);
    w.Int32(1, 300);
    w.String(300, "ab", 2);
    w.QZHash(2, sampleHash());
    w.Type(BJsonType::End);
    // Enough to leave the stack arena and the first reservations.
    for (int i = 0; i < 200; ++i)
        w.Int32(9, i);
    Writer reference;
    reference.Type(3, BJsonType::Object);
    reference.Int32(1, 300);
    reference.String(300, "ab", 2);
    reference.QZHash(2, sampleHash());
    reference.Type(BJsonType::End);
    for (int i = 0; i < 200; ++i)
        reference.Int32(9, i);
    EXPECT_EQ(w, reference);
    EXPECT_EQ(w.psize(), reference.psize());

    QZBJsonRWBase<TypeParam> copy(w);
    EXPECT_EQ(copy, w);
    QZBJsonRWBase<TypeParam> assigned;
    assigned.Int32(1, 1);
    assigned = w;
    EXPECT_EQ(assigned, w);
    EXPECT_NE(assigned.bytes().data(), w.bytes().data());
}

TEST(QZBJsonRWBase, StackBufferKeepsSmallDocumentsInsideTheWriter) {
    using StackWriter = QZBJsonRWBase<QZBJsonStackBuffer<256>>;
    const auto inside = [](const StackWriter& w) {
        auto p = reinterpret_cast<uintptr_t>(w.bytes().data());
        auto self = reinterpret_cast<uintptr_t>(&w);
        return p >= self && p < self + sizeof w;
    };
    StackWriter w;
    for (int i = 0; i < 100; ++i)
        w.Int32(1, 200);
    EXPECT_TRUE(inside(w));
    StackWriter copy(w);
    EXPECT_TRUE(inside(copy));
    EXPECT_EQ(copy, w);
    for (int i = 0; i < 100; ++i)
        w.Int32(1, 200);
    EXPECT_FALSE(inside(w));
    EXPECT_EQ(w.psize(), 400u);
    StackWriter moved(std::move(w));
    EXPECT_EQ(moved.psize(), 400u);
}

TEST(QZBJsonRWBase, LazyBufferCostsAPointerUntilWritten) {
    using LazyWriter = QZBJsonRWBase<QZBJsonLazyBuffer>;
    static_assert(sizeof(LazyWriter) == 2 * sizeof(void*), "a vtable pointer and the block pointer");
    LazyWriter w;
    LazyWriter emptyCopy(w);
    EXPECT_TRUE(emptyCopy.get_empty());
    EXPECT_EQ(emptyCopy.bytes().data(), nullptr);
    w.Int32(1, 5);
    LazyWriter copy(w);
    EXPECT_EQ(hex(copy.bytes()), "12 05");
    EXPECT_NE(copy.bytes().data(), w.bytes().data());
    w.clear();
    EXPECT_TRUE(w.get_empty());
    EXPECT_EQ(w.bytes().data(), nullptr);
    copy = w;
    EXPECT_EQ(copy.bytes().data(), nullptr);
    const QZBJsonView emptyView;
    LazyWriter fromEmpty(emptyView);
    EXPECT_EQ(fromEmpty.bytes().data(), nullptr);
}
