#include "QZNeeds.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;
using QZBJsonTest::hex;

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<64>>;

// Bytes in a heap block of exactly their size, so that the sanitizer sees any read past them.
class ExactBytes {
public:
    explicit ExactBytes(const std::vector<uint8_t>& b) : size_(b.size()), data_(new uint8_t[b.size() ? b.size() : 1]) {
        std::copy(b.begin(), b.end(), data_.get());
    }
    QZBJsonView view() const { return size_ ? QZBJsonView(data_.get(), data_.get() + size_) : QZBJsonView(); }
    const uint8_t* at(size_t offset) const { return data_.get() + offset; }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

std::string write(const QZNeeds& needs) {
    Writer w;
    needs.serializeToBJson(w);
    return hex(w.bytes());
}

QZNeeds read(const std::vector<uint8_t>& b) {
    const ExactBytes exact(b);
    const QZBJsonView view = exact.view();
    return QZNeeds(4, view.get_begin(), view.get_end());
}

// Needs with the given devices and stored values, added through the public interface.
QZNeeds needsOf(std::initializer_list<std::pair<uint32_t, uint64_t>> devices) {
    QZNeeds needs;
    for (const auto& [device, stored] : devices)
        needs.getOrCreateDeviceNeeds(QZDeviceId(device)).first = QZDeviceNeeds::fromStoredValue(stored);
    return needs;
}

// Five devices as the catalog stores them.
const char* const kFiveDevices = "00 1F 7F 7C 00 00 "                      // Cloud: Latest all files, Policy originals
                                 "01 1F 00 40 40 00 "                      // 1: HardWant RAW
                                 "02 05 1F 03 00 00 03 "                   // 5: CanGenerate preview and thumbnail
                                 "03 AC 02 13 80 80 80 80 80 04 "          // 300: CantParse NonRAW
                                 "0F 00 7F 00 00 13 80 80 80 80 80 E0 1F"; // 0x7F00: HardDontWant all files

QZNeeds fiveDevices() {
    return needsOf({{0x7F00, 0x7F0000000000}, {300, 0x2000000000}, {5, 0x03000003}, {1, 0x404000}, {0, 0x7C7F}});
}

} // namespace

TEST(QZNeeds, GoldenBytesRoundTrip) {
    const QZNeeds needs = fiveDevices();
    EXPECT_EQ(write(needs), kFiveDevices);
    const QZNeeds back = read(bytes(kFiveDevices));
    EXPECT_EQ(back, needs);
    EXPECT_EQ(write(back), kFiveDevices) << "byte-exact";
    EXPECT_EQ(back.getDeviceNeedsOrEmpty(QZDeviceId(1)).HardWant, NeedsBits::RAW);
    EXPECT_EQ(back.getDeviceNeedsOrEmpty(QZDeviceId::Cloud).Policy, NeedsBits::OriginalsAndXMP);

    EXPECT_EQ(write(QZNeeds()), "") << "an empty map writes nothing";
    EXPECT_TRUE(read({}).empty());
}

TEST(QZNeeds, PairsInsideAnObjectStopAtItsEnd) {
    // { 0: 5, 1: Latest RAW } then a member with key 2 after the object.
    const ExactBytes exact(bytes("09 02 05 12 40 0A 22 07"));
    const QZBJsonView view = exact.view();
    QZBJsonCheckedIterator it = view.get_begin();
    ++it;
    FaultWatch faults;
    QZNeeds needs;
    needs.deserializeFromBJson(it, view.get_end());
    EXPECT_EQ(write(needs), "02 05 12 40");
    EXPECT_EQ(it.current(), exact.at(5)) << "left on the end element";
    EXPECT_EQ(faults.count(), 0u);
}

TEST(QZNeeds, ReadingStopsAtTheGivenEnd) {
    const ExactBytes exact(bytes("02 05 12 40 02 06 1F 00 40 40 00"));
    const QZBJsonView view = exact.view();
    struct Case {
        size_t end;
        const char* read;
        size_t stop;
        bool fault;
    } cases[] = {
        {4, "02 05 12 40", 4, false},
        {6, "02 05 12 40", 6, true}, // an id whose needs lie past the end
        {8, "02 05 12 40", 8, true}, // needs cut by the end
        {11, "02 05 12 40 02 06 1F 00 40 40 00", 11, false},
    };
    for (const Case& c : cases) {
        QZBJsonCheckedIterator it = view.get_begin();
        FaultWatch faults;
        QZNeeds needs(2);
        needs.deserializeFromBJson(it, QZBJsonCheckedIterator(exact.at(c.end), exact.at(11)));
        EXPECT_EQ(write(needs), c.read) << c.end;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.end;
        EXPECT_EQ(it.current(), exact.at(c.stop)) << c.end;
    }
}

// Bytes from a peer: every document gives sorted needs with one entry per device, and each repair is reported.
TEST(QZNeeds, MalformedPeerNeedsAreRepairedOrLeftOut) {
    struct Case {
        const char* name;
        const char* doc;
        const char* read; // what the result writes
        bool fault;
    } cases[] = {
        {"sorted", "01 12 40 02 05 12 20", "01 12 40 02 05 12 20", false},
        {"unsorted", "02 05 12 40 01 12 20", "01 12 20 02 05 12 40", true},
        {"descending", "02 07 11 02 05 12 02 02 03 12 04", "02 03 12 04 02 05 12 02 02 07 11", true},
        {"repeated device keeps the first", "02 05 12 40 02 05 12 20", "02 05 12 40", true},
        {"repeated and unsorted", "02 07 11 02 03 12 02 02 07 12 04 02 03 12 08", "02 03 12 02 02 07 11", true},
        {"repeated after repair starts", "02 09 11 02 02 11 02 02 11 02 09 12 40", "02 02 11 02 09 11", true},
        {"value cut", "02 05 12", "", true},
        {"value LEB128 cut", "02 05 13 80 80", "", true},
        {"value Fixed32 cut", "02 05 1F 00 40", "", true},
        {"id without value", "02 05 12 40 02 06", "02 05 12 40", true},
        {"id long head cut", "02 05 12 40 82", "02 05 12 40", true},
        {"id cut", "02 05 12 40 03 80", "02 05 12 40", true},
        {"id is a string", "15 01 41 12 40 02 05 12 20", "02 05 12 20", true},
        {"negative id would be the cloud", "04 00 12 40", "", true},
        {"id past 32 bits", "03 80 80 80 80 10 12 40 02 05 12 20", "02 05 12 20", true},
        {"largest 32-bit id", "0F FF FF FF FF 12 40", "0F FF FF FF FF 12 40", false},
        {"value is a string", "02 05 15 01 41 02 06 12 20", "02 06 12 20", true},
        {"value is a hash", "02 05 1B 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "", true},
        {"value is negative", "02 05 14 00", "", true},
        {"value is a float", "02 05 16 80 80 80 FC 03", "", true},
        {"id is an object, passed whole", "09 02 01 12 02 0A 12 40 02 05 12 20", "02 05 12 20", true},
        {"value is an array that never ends", "02 05 08 12 01", "", true},
        {"separator", "0E 12 40 02 05 12 20", "02 05 12 20", true},
        {"end element stops reading", "02 05 12 40 0A 02 06 12 20", "02 05 12 40", false},
        {"end element after an id", "02 05 0A", "", true},
        {"keys are not examined", "32 05 42 40", "02 05 12 40", false},
        {"non-canonical forms are rewritten shortest", "0F 05 00 00 00 1F 40 00 00 00", "02 05 12 40", false},
        {"bytes 6 and 7 are dropped", "02 05 13 C0 80 80 80 80 80 80 80 FF 01", "02 05 12 40", false},
    };
    for (const Case& c : cases) {
        FaultWatch faults;
        const QZNeeds needs = read(bytes(c.doc));
        EXPECT_EQ(write(needs), c.read) << c.name;
        EXPECT_EQ(faults.count() != 0, c.fault) << c.name << ": " << faults.last();
    }
}

// Random damage to stored needs never reads outside the bytes (the sanitizer watches) and always leaves sorted
// needs that write and read back the same.
TEST(QZNeeds, DamagedBytesAlwaysGiveSortedNeeds) {
    const std::vector<uint8_t> golden = bytes(kFiveDevices);
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> b = golden;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % b.size();
            switch (random() % 3) {
            case 0:
                b[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                b.resize(at ? at : 1);
                break;
            default:
                std::swap(b[at], b[random() % b.size()]);
            }
        }
        const QZNeeds needs = read(b);
        uint64_t previous = 0;
        bool first = true;
        for (const auto& [device, deviceNeeds] : needs) {
            ASSERT_TRUE(first || uint32_t(device) > previous) << hex(b);
            previous = uint32_t(device);
            first = false;
        }
        Writer w;
        needs.serializeToBJson(w);
        const std::vector<uint8_t> rewritten(w.bytes().begin(), w.bytes().end());
        ASSERT_EQ(read(rewritten), needs) << hex(b);
    }
}

TEST(QZNeeds, ManyDevicesInReverseAreSorted) {
    Writer w;
    for (uint32_t device = 2000; device > 0; --device) {
        w.Uint32(0, device);
        w.Uint64(1, device);
    }
    const std::vector<uint8_t> b(w.bytes().begin(), w.bytes().end());
    FaultWatch faults;
    const QZNeeds needs = read(b);
    ASSERT_EQ(needs.size(), 2000u);
    uint32_t expected = 1;
    for (const auto& [device, deviceNeeds] : needs) {
        EXPECT_EQ(uint32_t(device), expected);
        EXPECT_EQ(deviceNeeds.toStoredValue(), QZDeviceNeeds::fromStoredValue(expected).toStoredValue());
        ++expected;
    }
    EXPECT_EQ(faults.count(), 1u) << "one report for the whole repair";
}

TEST(QZNeeds, DeserializingReplacesTheContent) {
    QZNeeds needs = needsOf({{9, 0x40}});
    const ExactBytes exact(bytes("02 05 12 20"));
    const QZBJsonView view = exact.view();
    QZBJsonCheckedIterator it = view.get_begin();
    needs.deserializeFromBJson(it, view.get_end());
    EXPECT_EQ(write(needs), "02 05 12 20");
    EXPECT_TRUE(it.atEnd());
}

TEST(QZNeeds, LookupInsertAndRemove) {
    QZNeeds needs = needsOf({{5, 0x40}, {9, 0x20}});
    EXPECT_EQ(&needs.getDeviceNeedsOrEmpty(QZDeviceId(7)), &g_emptyDevice);
    EXPECT_EQ(needs.getDeviceNeedsOrNull(QZDeviceId(7)), nullptr);
    ASSERT_NE(needs.getDeviceNeedsOrNull(QZDeviceId(9)), nullptr);
    EXPECT_EQ(needs.getDeviceNeedsOrNull(QZDeviceId(9))->Latest, NeedsBits::NonRAW);

    auto [existing, created] = needs.getOrCreateDeviceNeeds(QZDeviceId(5));
    EXPECT_FALSE(created);
    EXPECT_EQ(existing.Latest, NeedsBits::RAW) << "unchanged";

    auto [first, added] = needs.getOrCreateDeviceNeeds(QZDeviceId(2));
    EXPECT_TRUE(added);
    EXPECT_EQ(first, g_emptyDevice);
    first.Policy = NeedsBits::Thumbnail;
    needs.getOrCreateDeviceNeeds(QZDeviceId(7));
    needs.emplace_from_sorted_unchecked(QZDeviceId(0x80000000)).Latest = NeedsBits::XMP; // ordered as unsigned
    EXPECT_EQ(write(needs), "02 02 13 80 02 02 05 12 40 02 07 10 02 09 12 20 0F 00 00 00 80 12 04");

    EXPECT_TRUE(needs.removeDeviceNeeds(QZDeviceId(5)));
    EXPECT_FALSE(needs.removeDeviceNeeds(QZDeviceId(5)));
    EXPECT_EQ(needs.size(), 4u);

    QZNeeds copy = needs;
    EXPECT_EQ(copy, needs);
    copy.getDeviceNeedsOrNull(QZDeviceId(7))->Stale = NeedsBits::RAW;
    EXPECT_FALSE(copy == needs);
    QZNeeds moved = std::move(copy);
    EXPECT_EQ(moved.size(), 4u);
}

TEST(QZNeeds, Text) {
    EXPECT_EQ(QZNeeds().toString(), "");
    EXPECT_EQ(needsOf({{5, 0x40}, {1, 0x6000}}).toString(),
              "1=Policy:RN,SoftWant:--,HardWant:--,HardDontWant:--,Latest:--,Stale:--,CanGenerate:--,CantParse:--; "
              "5=Policy:--,SoftWant:--,HardWant:--,HardDontWant:--,Latest:R,Stale:--,CanGenerate:--,CantParse:--");
}
