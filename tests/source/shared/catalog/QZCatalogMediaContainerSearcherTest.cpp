// Container and import-session searchers: the name and flag conditions in their fixed order, followed by the
// import-session and base conditions.
#include "QZCatalogMediaContainerSearcher.h"
#include "QZCatalogImportSessionSearcher.h"
#include "QZFolder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The container searcher over folders, as the folder searcher's base.
class FolderContainerSearcher : public QZCatalogMediaContainerSearcher {
public:
    FolderContainerSearcher() : QZCatalogMediaContainerSearcher(QZFolder_Base::Type, QZ_SOURCE_LOCATION) {}
    const QZPersistableObjectTypeEntry* getTypeBase() const override { return QZFolder_Base::Type; }
};

std::pair<std::string, std::vector<std::string>> build(QZCatalogSearcher& searcher) {
    QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, nullptr);
    std::vector<std::string> values;
    for (const QZSQLVariant& value : builder.bindings)
        values.push_back(value.toString());
    return {builder.buildQuery(), values};
}

TEST(QZCatalogMediaContainerSearcher, ConditionsGolden) {
    struct Case {
        const char* name;
        std::function<void(FolderContainerSearcher&)> fill;
        std::string sql;
        std::vector<std::string> values;
    };
    const std::string head = "SELECT OBJ.Id AS Id FROM Folder AS OBJ ";
    const Case cases[] = {
        {"fresh", [](FolderContainerSearcher&) {}, "", {}},
        {"every condition in order",
         [](FolderContainerSearcher& s) {
             s.fsPathChanged = false;
             s.recursiveChildMedia = true;
             s.nameContains = "b";
             s.nameContainsAny = "a";
             s.nameNoCase = "N";
             s.name = "n";
         },
         " WHERE OBJ.Name = ?1 AND OBJ.Name COLLATE NOCASE = ?2 OR OBJ.Name LIKE ?3 AND OBJ.Name LIKE ?4 AND "
         "OBJ.RecursiveChildMedia>0 AND OBJ.FSPathChanged = ?5",
         {"'n'", "'N'", "'%a%'", "'%b%'", "0"}},
        {"without media below, then import and base conditions",
         [](FolderContainerSearcher& s) {
             s.recursiveChildMedia = false;
             s.importSessionSource = "card";
             s.includedIds = {3};
         },
         " WHERE OBJ.RecursiveChildMedia=0 AND OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE "
         "Source = ?1) AND OBJ.Id=?2",
         {"'card'", "3"}},
        {"the fields read only by subclasses add nothing",
         [](FolderContainerSearcher& s) {
             s.parentHash = QZHash::computedFrom(std::string("p"));
             s.mediaSearcherType = QZCatalogMediaContainerSearcher::ContainersOfMedia;
             s.mediaSearcher.flaggedOnly = true;
             s.orderBy = {{1, true}};
         },
         "",
         {}},
    };
    for (const Case& c : cases) {
        FolderContainerSearcher searcher;
        c.fill(searcher);
        auto [sql, values] = build(searcher);
        EXPECT_EQ(sql, head + c.sql) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST(QZCatalogImportSessionSearcher, BaseConditionsOnly) {
    QZCatalogImportSessionSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.excludedIds = {1};
    EXPECT_EQ(build(searcher).first, "SELECT OBJ.Id AS Id FROM ImportSession AS OBJ  WHERE OBJ.Id!=?1");
}

} // namespace
