// Tests of the media's device links, needs cache, recalculation, temporary holdings and replication data, on the
// catalog fake's needs store.
#include "QZFakeCatalog.h"
#include "QZMDL.h"
#include "QZMedia.h"
#include "QZMediaNeedsCalculator.h"

#include <gtest/gtest.h>

namespace {

QZDeviceNeeds held(NeedsBits latest, NeedsBits cantParse = NeedsBits::None) {
    QZDeviceNeeds needs;
    needs.Latest = latest;
    needs.CantParse = cantParse;
    return needs;
}

QZNeeds needsOf(std::initializer_list<std::pair<QZDeviceId, QZDeviceNeeds>> devices) {
    QZNeeds needs;
    for (const auto& [device, deviceNeeds] : devices)
        needs.getOrCreateDeviceNeeds(device).first = deviceNeeds;
    return needs;
}

std::vector<std::pair<uint32_t, uint8_t>> linksOf(const QZMedia& media) {
    std::vector<std::pair<uint32_t, uint8_t>> links;
    const QZMDL mdl(media.getMDLs().bytes());
    for (const auto& [device, bits] : mdl.links())
        links.emplace_back(static_cast<uint32_t>(device), bits.value());
    return links;
}

// Gives the media a local record of `type` holding data.
void addLocalFile(QZMedia& media, QZMediaFileType::Enum type) {
    QZLocalFiles locals = media.getLocalFiles();
    locals.getOrCreateMediaFile(type).setDataHash(QZHash::computedFrom(QZMediaFileType::getName(type)));
    media.setLocalFiles(locals);
}

class QZMediaNeedsTest : public ::testing::Test {
protected:
    QZMediaNeedsTest() : media(&catalog) { media.setUniqueHash(QZHash::computedFrom(std::string("media"))); }
    QZTest::FakeCatalog catalog; // this device is 7
    QZMedia media;
};

} // namespace

TEST_F(QZMediaNeedsTest, DeviceLinksAreKeptInDeviceOrder) {
    EXPECT_TRUE(media.setMDL(QZDeviceId(7), NeedsBits::Preview));
    EXPECT_TRUE(media.setMDL(QZDeviceId(3), true, false, true));
    EXPECT_EQ(linksOf(media), (std::vector<std::pair<uint32_t, uint8_t>>{{3, 0x7D}, {7, 0x02}}));
    EXPECT_FALSE(media.setMDL(QZDeviceId(3), NeedsBits(0x7D)));
    EXPECT_FALSE(media.resetMDL(QZDeviceId(9)));
    EXPECT_TRUE(media.resetMDL(QZDeviceId(3)));
    EXPECT_EQ(linksOf(media), (std::vector<std::pair<uint32_t, uint8_t>>{{7, 0x02}}));
}

TEST_F(QZMediaNeedsTest, ViewableRenditionsNeedAParsableHeldFile) {
    struct Case {
        QZDeviceNeeds mine;
        bool thumbnail;
        bool preview;
    } cases[] = {
        {held(NeedsBits::Thumbnail | NeedsBits::Preview), true, true},
        {held(NeedsBits::Thumbnail | NeedsBits::Preview, NeedsBits::Thumbnail), false, true},
        {held(NeedsBits::None), false, false},
    };
    for (const Case& c : cases) {
        media.setNeedsId(
            catalog.storeNeeds(needsOf({{QZDeviceId(7), c.mine}, {QZDeviceId(9), held(NeedsBits(0x7F))}})));
        media.initialize();
        EXPECT_EQ(media.hasViewableThumbnail(), c.thumbnail);
        EXPECT_EQ(media.hasViewablePreview(), c.preview);
        EXPECT_EQ(media.deviceNeeds(QZDeviceId(9)).Latest, NeedsBits(0x7F));
        EXPECT_EQ(media.deviceNeeds(QZDeviceId(5)), QZDeviceNeeds());
    }
}

TEST_F(QZMediaNeedsTest, RecalculationStoresWhatThisDeviceHolds) {
    addLocalFile(media, QZMediaFileType::Thumbnail);
    EXPECT_TRUE(media.recalculateNeeds(QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(7))));
    ASSERT_NE(media.getNeedsId(), 0u);
    EXPECT_EQ(catalog.getNeedsForId(media.getNeedsId()).getDeviceNeedsOrEmpty(QZDeviceId(7)).Latest,
              NeedsBits::Thumbnail);
    EXPECT_TRUE(media.hasViewableThumbnail());
    EXPECT_FALSE(media.recalculateNeeds(QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(7))));
}

TEST_F(QZMediaNeedsTest, TemporaryHoldingsGiveWayToTheStoredNeeds) {
    const QZNeeds stored = needsOf({{QZDeviceId(7), held(NeedsBits::Preview)}});
    media.setNeedsId(catalog.storeNeeds(stored));
    addLocalFile(media, QZMediaFileType::RAW);
    EXPECT_TRUE(media.recalculateTemporaryHas());
    EXPECT_TRUE(media.holdsType(QZMediaFileType::RAW));
    EXPECT_EQ(catalog.needsStore.size(), 1u); // nothing stored

    // A recalculation that keeps the id restores the saved needs, to be read again from the store.
    QZMediaNeedsCalculator nothing(&catalog, QZNeedsCalculatorType::None(), false);
    media.recalculateNeeds(nothing);
    EXPECT_EQ(media.needs(), stored);
    EXPECT_FALSE(media.holdsType(QZMediaFileType::RAW));
}

TEST_F(QZMediaNeedsTest, ReplicationDataRoundTrips) {
    const QZNeeds stored =
        needsOf({{QZDeviceId(3), held(NeedsBits::AnyFiles)}, {QZDeviceId(7), held(NeedsBits::Thumbnail)}});
    media.setNeedsId(catalog.storeNeeds(stored));
    media.setSearchPartitions(12);
    media.setAutoRanking(int64_t(-40));
    media.preSerialize(SerializationFlags(SerializeReplicationData));
    ASSERT_FALSE(media.getSerializedNeeds().bytes().empty());

    QZMedia received(&catalog);
    received.setSerializedNeeds(QZRecordBJsonWriter(media.getSerializedNeeds()));
    EXPECT_TRUE(received.deserializeReplicationData());
    EXPECT_EQ(received.getNeedsId(), media.getNeedsId());
    EXPECT_EQ(received.getSearchPartitions(), 12u);
    EXPECT_EQ(received.getAutoRanking(), -40);

    // Needs this catalog cannot number still carry the other members.
    QZTest::FakeCatalog other;
    QZMedia stranger(&other);
    stranger.setSerializedNeeds(QZRecordBJsonWriter(media.getSerializedNeeds()));
    EXPECT_FALSE(stranger.deserializeReplicationData());
    EXPECT_EQ(stranger.getNeedsId(), 0u);
    EXPECT_EQ(stranger.getSearchPartitions(), 12u);
}

TEST_F(QZMediaNeedsTest, NoReplicationDataWithoutNeeds) {
    media.serializeReplicationData();
    EXPECT_TRUE(media.getSerializedNeeds().bytes().empty());
    QZRecordBJsonWriter other;
    other.Type(99, BJsonType::Object);
    other.Uint32(102, 5);
    other.Type(BJsonType::End);
    media.setSerializedNeeds(std::move(other));
    EXPECT_FALSE(media.deserializeReplicationData());
    EXPECT_EQ(media.getSearchPartitions(), 0u);
}
