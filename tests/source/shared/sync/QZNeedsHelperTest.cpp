// Tests of the needs filters: has and wants per rendition class, lost, unsupported and unprotected media, on
// needs records of a few devices.
#include "QZNeedsHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr NeedsBits T = NeedsBits::Thumbnail, P = NeedsBits::Preview, N = NeedsBits::NonRAW, R = NeedsBits::RAW,
                    X = NeedsBits::XMP;

// One device's entry, given by the need-bit sets it sets.
struct Entry {
    uint32_t device;
    NeedsBits latest, stale, policy, canGenerate, cantParse;
};

QZNeeds needsOf(const std::vector<Entry>& entries) {
    QZNeeds needs;
    for (const Entry& e : entries) {
        QZDeviceNeeds& device = needs.getOrCreateDeviceNeeds(QZDeviceId(e.device)).first;
        device.Latest = e.latest;
        device.Stale = e.stale;
        device.Policy = e.policy;
        device.CanGenerate = e.canGenerate;
        device.CantParse = e.cantParse;
    }
    return needs;
}

TEST(QZNeedsHelper, DeviceHasAndWantsCountsOnlyRenditionsThatExist) {
    struct Case {
        std::string name;
        std::vector<Entry> entries;
        NeedsBits bits;
        uint16_t expected; // for device 1
    };
    const Case cases[] = {
        {"holds and wants the original", {{1, N, {}, N, {}, {}}}, NeedsBits::OriginalsIgnoringXMP, 0x101},
        {"stale copy counts as held", {{1, {}, N, {}, {}, {}}}, NeedsBits::OriginalsIgnoringXMP, 0x1},
        {"wants an original nobody holds", {{1, {}, {}, N, {}, {}}}, NeedsBits::OriginalsIgnoringXMP, 0x100},
        {"a sidecar alone is no want of missing originals",
         {{1, {}, {}, X, {}, {}}},
         NeedsBits::OriginalsIgnoringXMP,
         0},
        {"lacks the RAW another device holds",
         {{1, N, {}, N | R, {}, {}}, {2, R | N, {}, {}, {}, {}}},
         NeedsBits::OriginalsIgnoringXMP,
         0x100},
        {"thumbnail nobody holds or can make", {{1, {}, {}, T, {}, {}}}, T, 0},
        {"thumbnail another device can make", {{1, {}, {}, T, {}, {}}, {2, {}, {}, {}, T, {}}}, T, 0x100},
        {"preview without the sidecar another holds", {{1, P, {}, P, {}, {}}, {2, X | P, {}, {}, {}, {}}}, P, 0x100},
        {"preview with the sidecar", {{1, P | X, {}, P, {}, {}}, {2, X | P, {}, {}, {}, {}}}, P, 0x101},
    };
    for (const Case& c : cases) {
        const QZNeeds needs = needsOf(c.entries);
        EXPECT_EQ(QZNeedsHelper::deviceHasAndWants(needs.getDeviceNeedsOrEmpty(QZDeviceId(1)), c.bits, needs),
                  c.expected)
            << c.name;
    }
}

TEST(QZNeedsHelper, FiltersSelectLostUnsupportedUnprotectedAndWantedMedia) {
    vector_set<QZDeviceId> vaults;
    vaults.emplace(QZDeviceId(3));
    vaults.emplace(QZDeviceId(4));
    struct Case {
        std::string name;
        QZNeedsHelper::Filter filter;
        std::vector<Entry> entries;
        bool expected;
    };
    const Case cases[] = {
        {"lost: only a stale original", QZNeedsHelper::hasNoOriginals(), {{1, T, N, {}, {}, {}}}, true},
        {"lost: a latest original",
         QZNeedsHelper::hasNoOriginals(),
         {{1, {}, {}, {}, {}, {}}, {2, R, {}, {}, {}, {}}},
         false},
        {"unsupported: cannot parse here",
         QZNeedsHelper::locallyOrGloballyUnsupported(QZDeviceId(1)),
         {{1, T | P, {}, {}, {}, N}},
         true},
        {"unsupported: nobody has or makes a thumbnail or preview",
         QZNeedsHelper::locallyOrGloballyUnsupported(QZDeviceId(1)),
         {{2, N, {}, {}, {}, {}}},
         true},
        {"supported: another device can generate",
         QZNeedsHelper::locallyOrGloballyUnsupported(QZDeviceId(1)),
         {{2, N, {}, {}, P, {}}},
         false},
        {"unprotected: a vault lacks the RAW",
         QZNeedsHelper::unprotected(vaults),
         {{1, R, {}, {}, {}, {}}, {3, R, {}, {}, {}, {}}, {4, N, {}, {}, {}, {}}},
         true},
        {"protected: every vault entry holds the originals",
         QZNeedsHelper::unprotected(vaults),
         {{1, R, {}, {}, {}, {}}, {3, R, {}, {}, {}, {}}},
         false},
        {"protected: no vault has an entry", QZNeedsHelper::unprotected(vaults), {{1, R, {}, {}, {}, {}}}, false},
        {"unprotected: no vault at all",
         QZNeedsHelper::unprotected(vector_set<QZDeviceId>()),
         {{1, R, {}, {}, {}, {}}},
         true},
        {"nothing to protect", QZNeedsHelper::unprotected(vector_set<QZDeviceId>()), {{1, T, {}, {}, {}, {}}}, false},
        {"wanted: wants the original another holds",
         QZNeedsHelper::hasAndWants(QZDeviceId(1), false, true),
         {{1, {}, {}, N, {}, {}}, {2, N, {}, {}, {}, {}}},
         true},
        {"not wanted: holds what it wants",
         QZNeedsHelper::hasAndWants(QZDeviceId(1), false, true),
         {{1, N | T | P, {}, N | T | P, {}, {}}},
         false},
        {"has, wants not given",
         QZNeedsHelper::hasAndWants(QZDeviceId(1), true, std::nullopt),
         {{1, T, {}, {}, {}, {}}},
         true},
        {"no entry for the device",
         QZNeedsHelper::hasAndWants(QZDeviceId(5), true, std::nullopt),
         {{1, T, {}, {}, {}, {}}},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter(needsOf(c.entries), 1), c.expected) << c.name;
}

} // namespace
