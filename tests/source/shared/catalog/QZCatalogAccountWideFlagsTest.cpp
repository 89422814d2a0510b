// Tests of QZCatalogAccountWideFlags over a fake catalog whose record store keeps the persisted cloud device.
#include "QZCatalogAccountWideFlags.h"

#include "QZFakeCatalog.h"
#include "QZNetworkNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kCloud = 0;

// Keeps every persisted device record as the catalog's record of the cloud device.
class StoringCatalog : public QZTest::FakeCatalog {
public:
    QZDBError upsertObject(const SourceLocation& location, QZPersistableObject* object, bool replicated,
                           QZDeviceId device, bool flag) override {
        persistedFrom.push_back(device);
        if (auto* node = dynamic_cast<QZNetworkNode*>(object))
            devices[kCloud] = node->cloneNode();
        return FakeCatalog::upsertObject(location, object, replicated, device, flag);
    }
    std::vector<QZDeviceId> persistedFrom;
};

class QZCatalogAccountWideFlagsTest : public ::testing::Test {
protected:
    void withCloudFlags(uint32_t flags) {
        auto cloud = std::make_shared<QZNetworkNode>(catalog.get());
        cloud->setFlags(flags);
        catalog->devices[kCloud] = cloud;
    }
    uint32_t flags() { return QZCatalogAccountWideFlags::getAccountWideFlags(*catalog); }

    std::shared_ptr<StoringCatalog> catalog = std::make_shared<StoringCatalog>();
};

TEST_F(QZCatalogAccountWideFlagsTest, AFlagIsSetWhenAnyOfItsBitsIs) {
    struct Case {
        uint32_t stored;
        uint32_t asked;
        bool set;
    };
    withCloudFlags(0);
    for (const Case& c : {Case{0x8, 0x4 | 0x8, true}, Case{0x4, 0x4 | 0x8, true}, Case{0x40, 0x4 | 0x8, false},
                          Case{0x1000, 0x1000, true}, Case{0xFFFFEFFF, 0x1000, false}}) {
        withCloudFlags(c.stored);
        EXPECT_EQ(QZCatalogAccountWideFlags::getAccountWideFlag(*catalog, static_cast<QZAccountWideFlags>(c.asked)),
                  c.set)
            << std::hex << c.stored << " asked " << c.asked;
    }
}

TEST_F(QZCatalogAccountWideFlagsTest, WithoutTheCloudDeviceFlagsReadZeroAndNothingIsWritten) {
    catalog->devices[3] = std::make_shared<QZNetworkNode>(catalog.get()); // another device does not count
    catalog->devices[3]->setFlags(0xFFFF);
    EXPECT_EQ(flags(), 0u);
    EXPECT_FALSE(QZCatalogAccountWideFlags::getAccountWideFlag(*catalog, QZAccountWideFlags::OfficeDocuments));
    QZCatalogAccountWideFlags::setAccountWideFlag(catalog, QZAccountWideFlags::OfficeDocuments, true).wait();
    EXPECT_TRUE(catalog->persistedFrom.empty());
    EXPECT_EQ(flags(), 0u);
}

TEST_F(QZCatalogAccountWideFlagsTest, SettingAndClearingChangeOnlyTheFlagsBitsOnAPersistedClone) {
    withCloudFlags(0x40 | 0x8);
    const std::shared_ptr<const QZNetworkNode> before = catalog->getDevice(QZDeviceId::Cloud);

    QZCatalogAccountWideFlags::setAccountWideFlag(catalog, QZAccountWideFlags::HideGettingStarted, true).wait();
    EXPECT_EQ(flags(), 0x1000u | 0x40u | 0x8u);
    EXPECT_EQ(before->getFlags(), 0x48u) << "the cached record itself is not changed";
    QZCatalogAccountWideFlags::setAccountWideFlag(catalog, static_cast<QZAccountWideFlags>(0x8 | 0x4), false).wait();
    EXPECT_EQ(flags(), 0x1000u | 0x40u);

    ASSERT_EQ(catalog->persistedFrom.size(), 2u);
    EXPECT_EQ(catalog->persistedFrom[0], QZDeviceId::Empty);
    ASSERT_GE(catalog->calls.size(), 3u);
    EXPECT_EQ(catalog->calls[0].rfind("lock ", 0), 0u) << "written under the upsert mutex";
    EXPECT_EQ(catalog->calls[2], "unlock");
}

TEST_F(QZCatalogAccountWideFlagsTest, ATaskOutlivingItsCatalogDoesNothing) {
    std::weak_ptr<QZCatalog> gone;
    {
        auto shortLived = std::make_shared<StoringCatalog>();
        gone = shortLived;
    }
    EXPECT_NO_THROW(
        QZCatalogAccountWideFlags::setAccountWideFlag(gone, QZAccountWideFlags::ConcurrentSync, true).wait());
}

} // namespace
