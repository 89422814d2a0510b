// Device-alert searcher: the path encoded as alerts store it (so quotes and "%" in it are plain data) and the
// device set.
#include "QZCatalogResourceDeviceErrorSearcher.h"
#include "QZResourceDeviceAlert.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogResourceDeviceErrorSearcher;

TEST(QZCatalogResourceDeviceErrorSearcher, ConditionsGolden) {
    QZTest::FakeCatalog catalog;
    expectGolden<Searcher>(
        {
            {"fresh searcher: every alert", [](Searcher&) {}, "", {}},
            {"path percent-encoded, then devices, then the base",
             [](Searcher& s) {
                 s.includedIds = {1};
                 s.deviceIds = {QZDeviceId(2)};
                 s.normalizedGlobalPath = "/a b/it's 100%";
             },
             " WHERE OBJ.NormalizedGlobalPath = ?1 AND OBJ.DeviceId=?2 AND OBJ.Id=?3",
             {"'%2Fa%20b%2Fit%27s%20100%25'", "2", "1"}},
        },
        &catalog);
}

TEST(QZCatalogResourceDeviceErrorSearcher, FindsTheAlertOfAStoredPath) {
    SchemaCatalog catalog;
    QZResourceDeviceAlert alert(&catalog);
    alert.setDeviceNeutralPath("/Photos/it's_1.jpg");
    catalog.exec("INSERT INTO ResourceDeviceAlert (Id, UniqueHash, DeviceId, NormalizedGlobalPath) VALUES (1, " +
                 literal(1) + ", 2, '" + alert.getNormalizedGlobalPath() + "'), (2, " + literal(2) +
                 ", 2, '%2FPhotos%2Fother.jpg');");
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.normalizedGlobalPath = "/Photos/it's_1.jpg";
    EXPECT_EQ(catalog.run(searcher), std::vector<uint32_t>{1});
}

} // namespace
