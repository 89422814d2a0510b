// Tests of the needs view's sync sources: which needs records let another device send a device what it wants, in
// a catalog database holding a few needs records.
#include "QZNeedsUI.h"

#include "QZCatalogSchema.h"
#include "QZDatabaseCatalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr NeedsBits P = NeedsBits::Preview, N = NeedsBits::NonRAW;

TEST(QZNeedsUI, SyncSourcesAreRecordsAnotherDeviceCanSend) {
    auto catalog = std::make_shared<QZTest::DatabaseCatalog>(true);
    ASSERT_EQ(QZCatalogSchema::loadSchema(catalog->pool, false), QZDBError::NoError);
    // Device 1 wants, device 2 holds; each record's id is its position here, from 1.
    struct Record {
        const char* name;
        NeedsBits wanted, canGenerate, held, heldAndWanted;
    };
    const Record records[] = {
        {"a preview the other holds and wants", P, {}, {}, P},
        {"a preview device 1 makes itself", P, P, {}, P},
        {"a preview the other holds without wanting", P, {}, P, {}},
        {"an original the other holds", N, {}, N, {}},
    };
    for (const Record& r : records) {
        QZNeeds needs;
        QZDeviceNeeds& wanting = needs.getOrCreateDeviceNeeds(QZDeviceId(1)).first;
        wanting.Policy = r.wanted;
        wanting.CanGenerate = r.canGenerate;
        QZDeviceNeeds& holding = needs.getOrCreateDeviceNeeds(QZDeviceId(2)).first;
        holding.Latest = r.held | r.heldAndWanted;
        holding.Policy = r.heldAndWanted;
        ASSERT_TRUE(catalog->assignIdForNeeds(needs)) << r.name;
    }
    const std::shared_ptr<QZNeedsUI> needsUI = QZNeedsUI::get();
    EXPECT_TRUE(needsUI->getSyncSourceNeedsIds(QZDeviceId(1)).empty()) << "no catalog bound";
    needsUI->init(catalog);
    EXPECT_EQ(needsUI->getSyncSourceNeedsIds(QZDeviceId(1)), (std::vector<uint32_t>{1, 4}));
    EXPECT_TRUE(needsUI->getSyncSourceNeedsIds(QZDeviceId(2)).empty());
    EXPECT_TRUE(needsUI->getSyncSourceNeedsIds(QZDeviceId(9)).empty());
    needsUI->reset();
    EXPECT_TRUE(needsUI->getSyncSourceNeedsIds(QZDeviceId(1)).empty());
}

} // namespace
