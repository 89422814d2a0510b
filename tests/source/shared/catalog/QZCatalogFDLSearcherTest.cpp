// Folder-device link searcher: folder and device sets before the base conditions.
#include "QZCatalogFDLSearcher.h"
#include "QZSearcherTestSupport.h"

namespace {

using namespace QZSearcherTest;
using Searcher = QZCatalogFDLSearcher;

TEST(QZCatalogFDLSearcher, ConditionsGolden) {
    expectGolden<Searcher>({
        {"fresh searcher: every link", [](Searcher&) {}, "", {}},
        {"every set in order",
         [](Searcher& s) {
             s.deviceIds = {QZDeviceId(3), QZDeviceId(4)};
             s.excludedFolderHashes = {hashOf(2)};
             s.folderHashes = {hashOf(1)};
         },
         " WHERE OBJ.FolderHash=?1 AND OBJ.FolderHash!=?2 AND OBJ.DeviceId IN (?3,?4)",
         {literal(1), literal(2), "3", "4"}},
    });
}

TEST(QZCatalogFDLSearcher, FindsTheLinksOfFoldersOnDevices) {
    SchemaCatalog catalog;
    catalog.exec("INSERT INTO FolderDeviceLink (Id, UniqueHash, FolderHash, DeviceId) VALUES (1, " + literal(11) +
                 ", " + literal(1) + ", 3), (2, " + literal(12) + ", " + literal(1) + ", 4), (3, " + literal(13) +
                 ", " + literal(2) + ", 3);");
    Searcher searcher(QZ_SOURCE_LOCATION);
    searcher.deviceIds = {QZDeviceId(3)};
    searcher.excludedFolderHashes = {hashOf(2)};
    EXPECT_EQ(catalog.run(searcher), std::vector<uint32_t>{1});
}

} // namespace
