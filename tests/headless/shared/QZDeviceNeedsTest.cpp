#include "QZDeviceNeeds.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::hex;

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<64>>;

QZDeviceNeeds make(std::initializer_list<std::pair<NeedsBits QZDeviceNeeds::*, NeedsBits>> fields) {
    QZDeviceNeeds needs;
    for (const auto& [field, bits] : fields)
        needs.*field = bits;
    return needs;
}

using D = QZDeviceNeeds;
const NeedsBits R = NeedsBits::RAW, N = NeedsBits::NonRAW, X = NeedsBits::XMP, P = NeedsBits::Preview,
                T = NeedsBits::Thumbnail, Q = NeedsBits::NoType, Any = NeedsBits::AnyFiles;

} // namespace

// Each field's place in the six stored bytes, and the element the writer makes of it (key 1, shortest form).
TEST(QZDeviceNeeds, StoredValueAndBytes) {
    struct Case {
        const char* name;
        QZDeviceNeeds needs;
        uint64_t stored;
        const char* element;
    } cases[] = {
        {"nothing", D(), 0, "10"},
        {"Latest", make({{&D::Latest, R}}), 0x40, "12 40"},
        {"Policy", make({{&D::Policy, T}}), 0x0100, "13 80 02"},
        {"SoftWant", make({{&D::SoftWant, R | N}}), 0x600000, "1F 00 00 60 00"},
        {"HardWant in bytes 1 and 2", make({{&D::HardWant, R}}), 0x404000, "1F 00 40 40 00"},
        {"Stale", make({{&D::Stale, X}}), 0x04000000, "1F 00 00 00 04"},
        {"CanGenerate in bytes 0 and 3", make({{&D::CanGenerate, P | T}}), 0x03000003, "1F 03 00 00 03"},
        {"CantParse", make({{&D::CantParse, N}}), 0x2000000000, "13 80 80 80 80 80 04"},
        {"HardDontWant", make({{&D::HardDontWant, Any}}), 0x7F0000000000, "13 80 80 80 80 80 E0 1F"},
        {"NoType bits", make({{&D::Latest, Q}, {&D::Policy, Q}}), 0x8080, "1F 80 80 00 00"},
        {"one of each group",
         make({{&D::Latest, R},
               {&D::Stale, N},
               {&D::CanGenerate, X},
               {&D::Policy, R},
               {&D::SoftWant, N},
               {&D::HardWant, X},
               {&D::CantParse, P},
               {&D::HardDontWant, T}}),
         0x0102'2424'4444, "13 C4 88 91 A1 A2 20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.needs.toStoredValue(), c.stored) << c.name;
        EXPECT_EQ(QZDeviceNeeds::fromStoredValue(c.stored), c.needs) << c.name;
        Writer w;
        c.needs.serializeToBJson(w);
        EXPECT_EQ(hex(w.bytes()), c.element) << c.name;
        const std::vector<uint8_t> b = bytes(c.element);
        const QZBJsonView view = QZBJsonTest::view(b);
        EXPECT_EQ(QZDeviceNeeds(view.get_begin()), c.needs) << c.name;
    }
}

// The stored form keeps one member of each group per rendition; other combinations read back by the formulas.
TEST(QZDeviceNeeds, CombinationsOutsideTheGroupsReadBackByTheFormulas) {
    struct Case {
        const char* name;
        QZDeviceNeeds written;
        QZDeviceNeeds read;
    } cases[] = {
        {"Latest and Stale", make({{&D::Latest, R}, {&D::Stale, R}}), make({{&D::CanGenerate, R}})},
        {"Policy and SoftWant", make({{&D::Policy, P}, {&D::SoftWant, P}}), make({{&D::HardWant, P}})},
        {"HardWant with Policy", make({{&D::HardWant, R}, {&D::Policy, R}}), make({{&D::HardWant, R}})},
        {"Latest and CanGenerate", make({{&D::Latest, N}, {&D::CanGenerate, N}}), make({{&D::CanGenerate, N}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDeviceNeeds::fromStoredValue(c.written.toStoredValue()), c.read) << c.name;
    // Bytes 6 and 7 are not part of the stored form.
    EXPECT_EQ(QZDeviceNeeds::fromStoredValue(0xFFFF'0000'0000'0040), make({{&D::Latest, R}}));
}

TEST(QZDeviceNeeds, ReadsZeroFromAnythingButAnUnsignedInteger) {
    for (const char* doc :
         {"15 01 41", "14 00", "", "1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}) {
        const std::vector<uint8_t> b = bytes(doc);
        EXPECT_EQ(QZDeviceNeeds(QZBJsonTest::view(b).get_begin()), g_emptyDevice) << doc;
    }
}

TEST(QZDeviceNeeds, Text) {
    EXPECT_EQ(make({{&D::Policy, R | N}}).toString(),
              "Policy:RN,SoftWant:--,HardWant:--,HardDontWant:--,Latest:--,Stale:--,CanGenerate:--,CantParse:--");
    EXPECT_EQ(make({{&D::Latest, Any}, {&D::HardDontWant, Q}, {&D::CantParse, X}}).toString(),
              "Policy:--,SoftWant:--,HardWant:--,HardDontWant:Q,Latest:RNBXDPT,Stale:--,CanGenerate:--,CantParse:X");
}
