// The category container filter: which category conditions of a container binder reach the included and the
// excluded binder (their SQL text and bound values pinned), when the filter does not apply, and the containers
// the folder and album searchers find with it; plus the hash runners it uses.
#include "QZCatalogAlbumSearcher.h"
#include "QZCatalogFolderSearcher.h"
#include "QZCatalogSearchBinder.h"
#include "QZContainerTestCatalog.h"

#include <algorithm>

namespace {

using namespace QZContainerTest;
using BindType = QZSearchBinder::BindType;
using Hashes = std::set<QZHash>;

// A folder searcher that keeps what the filter hands to its kind's part.
class RecordingFolderSearcher : public QZCatalogFolderSearcher {
public:
    RecordingFolderSearcher() : QZCatalogFolderSearcher(QZ_SOURCE_LOCATION) {}
    void addContainerFilterHelper(QZCatalog* catalog, bool addIncluded, std::shared_ptr<QZCatalogSearchBinder> included,
                                  std::shared_ptr<QZCatalogSearchBinder> excluded, std::set<QZHash>& containers,
                                  bool expand) override {
        ++calls;
        this->addIncluded = addIncluded;
        this->included = included;
        this->excluded = excluded;
        this->expand = expand;
        QZCatalogFolderSearcher::addContainerFilterHelper(catalog, addIncluded, included, excluded, containers, expand);
    }
    int calls = 0;
    bool addIncluded = false, expand = false;
    std::shared_ptr<QZCatalogSearchBinder> included, excluded;
};

// Category mask values tested bit by bit; `negated` for "not in these categories".
QZBindingModifiers categoryModifiers(bool negated) {
    QZBindingModifiers modifiers;
    modifiers.BitWise = true;
    modifiers.Not = negated;
    return modifiers;
}

std::shared_ptr<QZCatalogSearchBinder> categoryBinder(long long mask, bool negated) {
    auto binder = std::make_shared<QZCatalogSearchBinder>("container");
    binder->categories.addWithoutConstraining({mask}, categoryModifiers(negated));
    return binder;
}

// The WHERE text and bound values a folder searcher bound to `binder` runs with.
std::pair<std::string, std::vector<std::string>> whereOf(const std::shared_ptr<QZCatalogSearchBinder>& binder) {
    QZCatalogFolderSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.setSearchBinder(binder);
    QZSQLSELECTQueryBuilder builder("OBJ.Id", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, nullptr);
    std::string sql = builder.buildQuery();
    sql.erase(0, std::string("SELECT OBJ.Id FROM Folder AS OBJ ").size());
    std::vector<std::string> values;
    for (const QZSQLVariant& value : builder.bindings)
        values.push_back(value.toString());
    return {sql, values};
}

using QZCatalogContainerFilter = Fixture;

TEST_F(QZCatalogContainerFilter, BindersGolden) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<QZCatalogSearchBinder>()> binder;
        bool addIncluded;
        std::string includedSql;
        std::vector<std::string> includedValues;
        std::string excludedSql;
        std::vector<std::string> excludedValues;
    };
    const Case cases[] = {
        {"a positive category: included only",
         [] { return categoryBinder(2, false); },
         true,
         " WHERE (( (OBJ.Categories & ?1) ))",
         {"2"},
         "",
         {}},
        {"a negative category: excluded only, keeping its negation below the NOT node",
         [] { return categoryBinder(4, true); },
         true,
         "",
         {},
         " WHERE ( NOT (( NOT (OBJ.Categories & ?1) )))",
         {"4"}},
        {"a positive category below a NOT node is an excluded one",
         [] {
             auto binder = std::make_shared<QZCatalogSearchBinder>("container");
             binder->push(BindType::Not, BindType::And, "not")
                 ->categories.addWithoutConstraining({4}, categoryModifiers(false));
             binder->categories.addWithoutConstraining({2}, categoryModifiers(false));
             return binder;
         },
         true,
         " WHERE (( (OBJ.Categories & ?1) ))",
         {"2"},
         " WHERE ( NOT ( NOT (( (OBJ.Categories & ?1) ))))",
         {"4"}},
        {"other fields stay behind",
         [] {
             auto binder = categoryBinder(2, false);
             binder->effectiveCategories.addWithoutConstraining({8}, categoryModifiers(false));
             return binder;
         },
         true,
         " WHERE (( (OBJ.Categories & ?1) ))",
         {"2"},
         "",
         {}},
    };
    for (const Case& c : cases) {
        RecordingFolderSearcher searcher;
        searcher.setContainerBinder(c.binder());
        Hashes containers;
        ASSERT_TRUE(searcher.addContainerFilter(catalog.get(), containers, false, nullptr)) << c.name;
        ASSERT_EQ(searcher.calls, 1) << c.name;
        EXPECT_EQ(searcher.addIncluded, c.addIncluded) << c.name;
        EXPECT_EQ(searcher.included->getSearchStringBehavior(), 1024) << c.name;
        EXPECT_EQ(searcher.excluded->getSearchStringBehavior(), 1024) << c.name;
        const auto [includedSql, includedValues] = whereOf(searcher.included);
        EXPECT_EQ(includedSql, c.includedSql) << c.name;
        EXPECT_EQ(includedValues, c.includedValues) << c.name;
        const auto [excludedSql, excludedValues] = whereOf(searcher.excluded);
        EXPECT_EQ(excludedSql, c.excludedSql) << c.name;
        EXPECT_EQ(excludedValues, c.excludedValues) << c.name;
    }
}

TEST_F(QZCatalogContainerFilter, DoesNotApplyWithoutCategories) {
    const std::pair<const char*, std::shared_ptr<QZCatalogSearchBinder>> cases[] = {
        {"no container binder", nullptr},
        {"only other fields",
         [] {
             auto binder = std::make_shared<QZCatalogSearchBinder>("container");
             binder->name.addWithoutConstraining({QZString("a")}, QZBindingModifiers());
             return binder;
         }()},
    };
    for (const auto& [name, binder] : cases) {
        RecordingFolderSearcher searcher;
        searcher.setContainerBinder(binder);
        Hashes containers{folderA()};
        EXPECT_FALSE(searcher.addContainerFilter(catalog.get(), containers, true, nullptr)) << name;
        EXPECT_EQ(searcher.calls, 0) << name;
        EXPECT_EQ(containers, Hashes{folderA()}) << name;

        // Without the filter the folder query carries no hash condition.
        QZSQLSELECTQueryBuilder builder("OBJ.Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, catalog.get());
        EXPECT_EQ(builder.buildQuery(), "SELECT OBJ.Id FROM Folder AS OBJ ") << name;
    }
}

TEST_F(QZCatalogContainerFilter, MediaSearchDecidesWhetherIncludedContainersCount) {
    struct Case {
        const char* name;
        std::function<void(QZCatalogSearchBinder&)> media;
        bool addIncluded;
    };
    const Case cases[] = {
        {"media search of categories only",
         [](QZCatalogSearchBinder& b) { b.categories.addWithoutConstraining({2}, categoryModifiers(false)); }, true},
        {"media search with another field",
         [](QZCatalogSearchBinder& b) {
             b.categories.addWithoutConstraining({2}, categoryModifiers(false));
             b.starRating.addWithoutConstraining({3}, QZBindingModifiers());
         },
         false},
        {"empty media search", [](QZCatalogSearchBinder&) {}, false},
    };
    for (const Case& c : cases) {
        RecordingFolderSearcher searcher;
        searcher.setContainerBinder(categoryBinder(2, false));
        QZCatalogMediaSearcher media(QZ_SOURCE_LOCATION);
        auto binder = std::make_shared<QZCatalogSearchBinder>("media");
        c.media(*binder);
        media.setSearchBinder(binder);
        Hashes containers;
        ASSERT_TRUE(searcher.addContainerFilter(catalog.get(), containers, false, &media)) << c.name;
        EXPECT_EQ(searcher.addIncluded, c.addIncluded) << c.name;
    }
}

TEST_F(QZCatalogContainerFilter, FolderAndAlbumSearchersFindTheFilteredContainers) {
    // Folders: A 2, B 4, C 6 (in A); albums: T 2, T1 4 (in T).
    struct Case {
        const char* name;
        std::shared_ptr<QZCatalogSearchBinder> binder;
        Hashes folders, albums;
    };
    const Case cases[] = {
        {"in category 2, with ancestors and everything below",
         categoryBinder(2, false),
         {folderR(), folderA(), folderC()},
         {albumT(), albumT1(), albumT2(), albumT11()}},
        {"not in category 4: all but those in it",
         categoryBinder(4, true),
         {folderR(), folderA(), folderX(), folderY()},
         {albumT(), albumT2(), albumT11(), albumZ1(), albumZ2()}},
    };
    for (const Case& c : cases) {
        QZCatalogFolderSearcher folders(QZ_SOURCE_LOCATION);
        folders.setContainerBinder(c.binder);
        const std::vector<QZHash> foundFolders = catalog->run<QZHash>(folders, "OBJ.UniqueHash");
        EXPECT_EQ(Hashes(foundFolders.begin(), foundFolders.end()), c.folders) << c.name;

        QZCatalogAlbumSearcher albums(QZ_SOURCE_LOCATION);
        albums.setContainerBinder(c.binder);
        const std::vector<QZHash> foundAlbums = catalog->run<QZHash>(albums, "OBJ.UniqueHash");
        EXPECT_EQ(Hashes(foundAlbums.begin(), foundAlbums.end()), c.albums) << c.name;
    }
}

TEST_F(QZCatalogContainerFilter, MediaModesOfTheFolderAndAlbumSearchers) {
    using Type = QZCatalogMediaContainerSearcher::MediaSearcherType;
    struct Case {
        const char* name;
        Type type;
        Hashes folders, albums;
    };
    // Medium 2 lies in folder C (in A, in R) and in album T11 (in T1, in T).
    const Case cases[] = {
        {"containers of media",
         QZCatalogMediaContainerSearcher::ContainersOfMedia,
         {folderC(), folderA(), folderR()},
         {albumT11(), albumT1(), albumT()}},
        {"direct containers", QZCatalogMediaContainerSearcher::DirectContainers, {folderC()}, {albumT11()}},
        {"as an alternative to a condition no container meets",
         QZCatalogMediaContainerSearcher::OrContainersOfMedia,
         {folderC(), folderA(), folderR()},
         {albumT11(), albumT1(), albumT()}},
    };
    for (const Case& c : cases) {
        QZCatalogFolderSearcher folders(QZ_SOURCE_LOCATION);
        folders.mediaSearcherType = c.type;
        folders.mediaSearcher.includedIds = {2};
        folders.isPrivate = true; // no folder is private
        if (c.type != QZCatalogMediaContainerSearcher::OrContainersOfMedia)
            folders.isPrivate.reset();
        const std::vector<QZHash> foundFolders = catalog->run<QZHash>(folders, "OBJ.UniqueHash");
        EXPECT_EQ(Hashes(foundFolders.begin(), foundFolders.end()), c.folders) << c.name;

        QZCatalogAlbumSearcher albums(QZ_SOURCE_LOCATION);
        albums.mediaSearcherType = c.type;
        albums.mediaSearcher.includedIds = {2};
        if (c.type == QZCatalogMediaContainerSearcher::OrContainersOfMedia)
            albums.parentHash = hashOf(0xEE); // no album has this parent
        const std::vector<QZHash> foundAlbums = catalog->run<QZHash>(albums, "OBJ.UniqueHash");
        EXPECT_EQ(Hashes(foundAlbums.begin(), foundAlbums.end()), c.albums) << c.name;
    }
}

TEST_F(QZCatalogContainerFilter, HashRunners) {
    QZCatalogMediaSearcher media(QZ_SOURCE_LOCATION);
    media.includedIds = {1, 3, 5};
    const std::vector<QZHash> folders =
        catalog->searchResourcesVector<QZHash>(media, "OBJ.ContainingFolderHash", pplx::cancellation_token::none());
    EXPECT_EQ(folders.size(), 3u);
    EXPECT_NE(media.lastQuery.find("FROM Media AS OBJ"), std::string::npos) << media.lastQuery;

    // Empty values: kept by the vector, left out of the set only when asked.
    catalog->exec("UPDATE Media SET PlaceHash = x'' WHERE Id = 3");
    media.includedIds = {1, 3};
    EXPECT_EQ(catalog->searchResourcesVector<QZHash>(media, "OBJ.PlaceHash", pplx::cancellation_token::none()).size(),
              2u);
    EXPECT_EQ(catalog->searchResourcesSet<QZHash>(media, "OBJ.PlaceHash", false), (Hashes{QZHash(), place()}));
    EXPECT_EQ(catalog->searchResourcesSet<QZHash>(media, "OBJ.PlaceHash", true), Hashes{place()});

    pplx::cancellation_token_source cancelled;
    cancelled.cancel();
    EXPECT_TRUE(catalog->searchResourcesVector<QZHash>(media, "OBJ.UniqueHash", cancelled.get_token()).empty());
}

} // namespace
