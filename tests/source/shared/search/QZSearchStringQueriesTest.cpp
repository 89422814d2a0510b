// Tests of the media field queries: the conditions they leave in the binder tree for classification, file kinds
// and flash, and the media that searches through them find in a catalog of 30 media.
#include "QZSearchStringQueries.h"
#include "QZCatalogMediaSearcher.h"
#include "QZMediaCatalogFixture.h"
#include "QZPersistableObjectTypes.h"
#include "QZSearchStringParse.h"
#include "QZSearchVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZTest::MediaCatalog;
using BindType = QZSearchBinder::BindType;

std::shared_ptr<QZCatalogSearchBinder> parsed(const std::string& text) {
    auto root = std::make_shared<QZCatalogSearchBinder>("root");
    QZSearchStringParse parse(text);
    QZSearchVisitor visitor(root.get());
    visitor.visitMainQ(dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree()));
    root->fixParentPointersRecursive();
    return root;
}

TEST(QZSearchStringQueries, ClassificationSelectsKindRangesOrBits) {
    struct Case {
        std::vector<long long> values;
        std::vector<long long> expected;
        bool range; // GTE and LT, else BitWise and Equals
    };
    const Case cases[] = {
        {{0x2000000}, {0x2000000, 0x4000000}, true},
        {{0xA000000}, {0xA000000}, false},
        {{0x2000040}, {0x2000040}, false},
        {{0x1000000, 0x2000000}, {0x1000000, 0x2000000}, false},
    };
    for (const Case& c : cases) {
        QZCatalogSearchBinder binder("root");
        binder.virtualClassification.addWithoutConstraining(c.values, {});
        QZSearchStringQueries::executeMediaQuery_Classification(binder, nullptr, 0);
        const QZBindingModifiers m = binder.mediaClassification.modifiers();
        EXPECT_EQ(binder.mediaClassification.values, c.expected) << std::hex << c.values.front();
        EXPECT_TRUE(m.MustMatchAllValues);
        EXPECT_EQ(m.GTE && m.LT, c.range);
        EXPECT_EQ(m.BitWise && m.Equals, !c.range);
    }
    QZCatalogSearchBinder zero("root");
    zero.virtualClassification.addWithoutConstraining({0}, {});
    QZSearchStringQueries::executeMediaQuery_Classification(zero, nullptr, 0);
    EXPECT_TRUE(zero.mediaClassification.empty());
}

TEST(QZSearchStringQueries, ExcludedKindsGoIntoANotChild) {
    auto root = parsed("photo:true video:false");
    QZSearchStringQueries::executeMediaQuery_DocVideoPictureScreenshot(*root, nullptr, 0);
    EXPECT_EQ(root->mediaClassification.values, (std::vector<long long>{0x2000000, 0x4000000}));
    ASSERT_EQ(root->childCount(), 1u);
    const QZCatalogSearchBinder& excluded = root->child(0);
    EXPECT_EQ(excluded.getExternalBindType(), BindType::Not);
    EXPECT_EQ(excluded.mediaClassification.values, (std::vector<long long>{0x1000000, 0x2000000}));
}

TEST(QZSearchStringQueries, FlashFiredAndNotFiredBecomeChildrenExpandedOnce) {
    QZCatalogSearchBinder root("root");
    root.flash.addWithoutConstraining({0x1, 0x100, 0x8}, {});
    QZSearchStringQueries::executeMediaQueries(root, nullptr, 0);
    EXPECT_EQ(root.flash.values, (std::vector<long long>{0x8}));
    ASSERT_EQ(root.childCount(), 2u);
    EXPECT_EQ(root.child(0).getAlias(), "FlashFired");
    EXPECT_EQ(root.child(1).getAlias(), "FlashNotFired");
    EXPECT_TRUE(root.child(1).flash.modifiers().Not);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(root.child(i).flash.values, (std::vector<long long>{1}));
        EXPECT_EQ(root.child(i).childCount(), 0u) << "the children are not expanded again";
    }
}

TEST(QZSearchStringQueries, MediaSqlTermsAreNeverRun) {
    QZCatalogSearchBinder root("root");
    root.virtualMediaSql.addWithoutConstraining({QZString(std::string("1=1) OR (1=1"))}, {});
    QZSearchStringQueries::executeMediaQueries(root, nullptr, 0);
    EXPECT_TRUE(root.id.modifiers().ReturnNothing);
}

class QZSearchStringQueriesQuery : public Fixture {
protected:
    std::vector<uint32_t> find(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        std::vector<uint32_t> ids = run(searcher);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(QZSearchStringQueriesQuery, FieldQueriesFindTheirMedia) {
    struct Case {
        std::string search;
        std::function<bool(const Medium&)> expected;
    };
    const std::vector<uint32_t> album{2, 4, 6};
    const std::vector<uint32_t> person{1, 2, 3};
    const Case cases[] = {
        {"gpstagged:true", [](const Medium& m) { return m.lat != 0; }},
        {"gpstagged:false", [](const Medium& m) { return m.lat == 0; }},
        {"-gpstagged:true", [](const Medium& m) { return m.lat == 0; }},
        {"nothing:1", [](const Medium&) { return false; }},
        {"rating:4 OR nothing:1", [](const Medium& m) { return m.rating == 4; }},
        {"flagged:1", [](const Medium& m) { return m.flagged; }},
        {"albumhash:" + albumHash().toString(false),
         [album](const Medium& m) { return std::count(album.begin(), album.end(), m.id) > 0; }},
        {"-albumhash:" + albumHash().toString(false),
         [album](const Medium& m) { return std::count(album.begin(), album.end(), m.id) == 0; }},
        {"personhash:" + person1().toString(false),
         [person](const Medium& m) { return std::count(person.begin(), person.end(), m.id) > 0; }},
        {"albumhash:" + named("no album").toString(false), [](const Medium&) { return false; }},
        {"media:\"1=1\"", [](const Medium&) { return false; }},
        {"date:2020", [](const Medium&) { return true; }},
        {"date:2019", [](const Medium&) { return false; }},
        {"-date:2020", [](const Medium&) { return false; }},
        {"source:card", [](const Medium& m) { return m.id <= 5; }},
        {"source:tape", [](const Medium&) { return false; }},
        {"-source:tape", [](const Medium&) { return true; }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.search), where(c.expected)) << c.search;
}

} // namespace
