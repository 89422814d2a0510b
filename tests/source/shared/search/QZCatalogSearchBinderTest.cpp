// Tests of the catalog search binder: the fields each record kind binds, field offsets in copies, the tree
// (push, walk order, look-ups, projection, negation chains) and the emptiness and category tests.
#include "QZCatalogSearchBinder.h"
#include "QZPersistableObjectTypes.h"
#include "QZSearchStringLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BindType = QZSearchBinder::BindType;

const QZPersistableObjectTypeEntry* kind(QZKindCode code) {
    return &PersistableObjectTypeArray[code];
}

// Kind codes: folder 1, media 2, album 10, event 15, face rectangle 19, party 21, import session 23, place 26,
// person 31 (a party), machine-learning helper 38; the unknown resource 8 is none of the nine.
constexpr QZKindCode kFolder = 1, kMedia = 2, kAlbum = 10, kEvent = 15, kFaceRectangle = 19, kParty = 21,
                     kImportSession = 23, kPlace = 26, kPerson = 31, kMLHelper = 38, kUnknownResource = 8;

std::vector<std::string> boundNames(const QZCatalogSearchBinder& binder) {
    std::vector<std::string> names;
    for (const QZBindFieldBase* field : binder.getBoundFields())
        names.push_back(field->getFieldName());
    return names;
}

std::string aliases(const std::vector<const QZCatalogSearchBinder*>& binders) {
    std::string text;
    for (const QZCatalogSearchBinder* binder : binders)
        text += binder->getAlias() + " ";
    return text;
}

TEST(QZCatalogSearchBinderTest, NumberOfBoundFieldsPerKind) {
    struct Case {
        QZKindCode code;
        size_t count;
        const char* last;
    };
    const std::vector<Case> cases = {
        {kUnknownResource, 46, "Id"},         {kMedia, 95, "rvnd_formats(Files)"},
        {kFolder, 50, "EffectiveCategories"}, {kAlbum, 50, "EffectiveCategories"},
        {kImportSession, 50, "EndDateTime"},  {kParty, 48, "Categories"},
        {kPerson, 48, "Categories"},          {kMLHelper, 48, "ImageTaggerKeywords"},
        {kEvent, 49, "Categories"},           {kPlace, 52, "Categories"},
        {kFaceRectangle, 47, "PersonHash"},
    };
    for (const auto& c : cases) {
        QZCatalogSearchBinder binder("root");
        binder.bindToFields(kind(c.code));
        const std::vector<std::string> names = boundNames(binder);
        ASSERT_EQ(names.size(), c.count) << c.code;
        EXPECT_EQ(names.front(), "Virtual People") << c.code;
        EXPECT_EQ(names[43], "Virtual NullReturn") << c.code;
        EXPECT_EQ(names.back(), c.last) << c.code;
    }
}

TEST(QZCatalogSearchBinderTest, FieldsBoundForMedia) {
    QZCatalogSearchBinder binder("root");
    binder.bindToFields(kind(kMedia));
    EXPECT_EQ(binder.getObjectType(), kind(kMedia));
    EXPECT_EQ(binder.title.getFieldQueryName(), "OBJ.Title");
    EXPECT_EQ(binder.title.getObjectType(), kind(kMedia));
    EXPECT_EQ(binder.shutterSpeed.getFieldQueryName(), "NormalizedShutterSpeed(ShutterSpeed)");
    EXPECT_STREQ(binder.datePartAndMask.getIndexFieldName(),
                 "DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash))");
    EXPECT_TRUE(binder.flash.modifiers().BitWise);
    EXPECT_TRUE(binder.normalizedName.modifiers().Normalize);
    EXPECT_EQ(binder.normalizedName.getKeywordToken(), QZBindFieldBase::kNoKeyword);
    EXPECT_STREQ(binder.keywords.getExactTable(), "MediaKeywords5");
    EXPECT_STREQ(binder.allKeywordColumns.getColumn(), "MediaKeywords");
    EXPECT_EQ(binder.keywords.getIdFieldOffset(), binder.getFieldOffset(binder.id));
    EXPECT_EQ(binder.keywords.getKeywordToken(), int32_t(QZSearchStringLexer::FIELD_KEYWORD_TEXT));
    EXPECT_EQ(binder.allKeywordColumns.getKeywordToken(), int32_t(QZSearchStringLexer::FIELD_KEYWORD_TEXT));
    EXPECT_EQ(binder.placeHash.getKeywordToken(), int32_t(QZSearchStringLexer::FIELD_PLACEHASH_TEXT));
    EXPECT_EQ(binder.virtualPeople.getKeywordToken(), int32_t(QZSearchStringLexer::FIELD_PEOPLE_TEXT));
    EXPECT_EQ(binder.virtualPeople.getObjectType(), nullptr);
    EXPECT_EQ(binder.virtualPeople.getIndexFieldName(), nullptr);
    EXPECT_EQ(binder.looseTermsIncluded.getKeywordToken(), QZBindFieldBase::kLooseTerms);
    EXPECT_TRUE(binder.looseTermsIncluded.modifiers().MustMatchAllValues);
    // exposureQuality and orientation are filled by their terms but bound for no kind.
    EXPECT_EQ(binder.exposureQuality.getFieldName(), nullptr);
    EXPECT_EQ(binder.orientation.getFieldName(), nullptr);

    size_t loose = 0;
    for (const QZBindFieldBase* field : binder.getBoundFields())
        loose += field->isLooseField();
    EXPECT_EQ(loose, 4u);
}

TEST(QZCatalogSearchBinderTest, RebindingForAnotherKindKeepsValuesAndFlags) {
    QZCatalogSearchBinder binder("root");
    binder.bindToFields(kind(kPlace));
    EXPECT_STREQ(binder.normalizedName.getFieldName(), "LocationName");
    EXPECT_EQ(binder.normalizedName.getKeywordToken(), int32_t(QZSearchStringLexer::FIELD_PLACE_TEXT));
    binder.normalizedName.addWithoutConstraining({QZString(std::string("Paris"))}, {});

    binder.bindToFields(kind(kMedia));
    EXPECT_STREQ(binder.normalizedName.getFieldName(), "NormalizedName");
    EXPECT_EQ(binder.normalizedName.getKeywordToken(), QZBindFieldBase::kNoKeyword);
    ASSERT_EQ(binder.normalizedName.values.size(), 1u);

    binder.bindToFields(kind(kImportSession));
    EXPECT_STREQ(binder.dateRangeStart.getFieldName(), "StartDateTime");
    EXPECT_STREQ(binder.dateRangeEnd.getFieldName(), "EndDateTime");
    EXPECT_EQ(boundNames(binder).size(), 50u);
    // Binding again for the same kind changes nothing.
    binder.bindToFields(kind(kImportSession));
    EXPECT_EQ(boundNames(binder).size(), 50u);
    // A member the kind does not bind keeps its values but is not looked at.
    EXPECT_TRUE(binder.empty());
}

TEST(QZCatalogSearchBinderTest, OffsetsHoldInCopies) {
    QZCatalogSearchBinder binder("root");
    binder.bindToFields(kind(kMedia));
    binder.starRating.addWithoutConstraining({4}, {});
    const int64_t offset = binder.getFieldOffset(binder.starRating);
    QZCatalogSearchBinder copy(binder);
    EXPECT_EQ(&copy.getFieldFromOffset(offset), static_cast<QZBindFieldBase*>(&copy.starRating));
    ASSERT_NE(copy.getBindFieldFromOffset<long long>(offset), nullptr);
    EXPECT_EQ(copy.getBindFieldFromOffset<long long>(offset)->values, std::vector<long long>{4});
    EXPECT_EQ(copy.getBindFieldFromOffset<long long>(copy.getFieldOffset(copy.title)), nullptr);
    EXPECT_EQ(boundNames(copy), boundNames(binder));
    EXPECT_FALSE(copy.empty());
}

TEST(QZCatalogSearchBinderTest, FieldOutsideTheBlockStopsTheProgram) {
    QZCatalogSearchBinder binder("root");
    QZBindField<long long> stray;
    EXPECT_DEATH(binder.getFieldOffset(stray), "");
}

// Root R with children A and B, A with children A1 and A2.
struct Tree {
    QZCatalogSearchBinder root{"R"};
    QZCatalogSearchBinder* a;
    QZCatalogSearchBinder* b;
    QZCatalogSearchBinder* a1;
    QZCatalogSearchBinder* a2;

    Tree() {
        a = root.push(BindType::Not, BindType::And, "A");
        a1 = a->push(BindType::And, BindType::Or, "A1");
        a2 = a->push(BindType::Not, BindType::And, "A2");
        b = root.push(BindType::Or, BindType::And, "B");
    }
};

TEST(QZCatalogSearchBinderTest, PushKeepsAddressesAndParents) {
    QZCatalogSearchBinder root("R");
    QZCatalogSearchBinder* first = root.push(BindType::And, BindType::And, "first");
    QZCatalogSearchBinder* grandchild = first->push(BindType::And, BindType::And, "grandchild");
    for (int i = 0; i < 100; ++i)
        root.push(BindType::Or, BindType::And, "sibling");
    EXPECT_EQ(&root.child(0), first);
    EXPECT_EQ(grandchild->getParent(), first);
    EXPECT_EQ(grandchild->pop(), first);
    EXPECT_EQ(first->pop(), &root);
    EXPECT_EQ(root.pop(), nullptr);
}

TEST(QZCatalogSearchBinderTest, WalkOrder) {
    Tree tree;
    std::vector<const QZCatalogSearchBinder*> order;
    tree.root.forThisAndEachCatalogDescendent([&order](QZCatalogSearchBinder& binder) { order.push_back(&binder); });
    EXPECT_EQ(aliases(order), "B A A2 A1 R ");

    std::vector<const QZCatalogSearchBinder*> descendants;
    tree.root.forEachDescendent([&descendants](QZSearchBinder& binder) {
        descendants.push_back(static_cast<QZCatalogSearchBinder*>(&binder));
    });
    EXPECT_EQ(aliases(descendants), "B A A2 A1 ");
}

TEST(QZCatalogSearchBinderTest, LookUpsByTagAndName) {
    Tree tree;
    tree.a1->setTag("t");
    tree.root.setTag("t");
    EXPECT_EQ(tree.root.getOrCreateSubBinderByTag("t", BindType::And, BindType::And, "new"), tree.a1);
    QZCatalogSearchBinder* created = tree.root.getOrCreateSubBinderByTag("u", BindType::Or, BindType::And, "new");
    EXPECT_EQ(created->getTag(), "u");
    EXPECT_EQ(created->getParent(), &tree.root);
    EXPECT_EQ(tree.root.getOrCreateSubBinderByTag("u", BindType::Or, BindType::And, "again"), created);
    EXPECT_EQ(tree.root.childCount(), 3u);
    EXPECT_TRUE(tree.root.childContainsTag("u"));
    EXPECT_FALSE(tree.root.childContainsTag("t"));

    tree.a2->setBinderName("n");
    EXPECT_EQ(tree.root.getSubBinderByName("n"), tree.a2);
    EXPECT_EQ(tree.root.getSubBinderByName("missing"), nullptr);
}

TEST(QZCatalogSearchBinderTest, NegatedBindChain) {
    Tree tree;
    EXPECT_FALSE(tree.root.isNegatedBindChain());
    EXPECT_TRUE(tree.a->isNegatedBindChain());   // NOT
    EXPECT_TRUE(tree.a1->isNegatedBindChain());  // AND inside one NOT
    EXPECT_FALSE(tree.a2->isNegatedBindChain()); // NOT inside NOT
    EXPECT_FALSE(tree.b->isNegatedBindChain());
}

TEST(QZCatalogSearchBinderTest, CopyIsDeepWithParentsInTheCopy) {
    Tree tree;
    QZCatalogSearchBinder copy(tree.root);
    ASSERT_EQ(copy.childCount(), 2u);
    EXPECT_EQ(copy.child(0).getParent(), &copy);
    EXPECT_EQ(copy.child(0).child(1).getParent(), &copy.child(0));
    EXPECT_TRUE(copy.child(0).child(0).isNegatedBindChain());
    EXPECT_NE(&copy.child(0), tree.a);

    QZCatalogSearchBinder assigned("other");
    assigned = tree.root;
    EXPECT_EQ(assigned.getAlias(), "R");
    EXPECT_EQ(assigned.child(1).getParent(), &assigned);
}

TEST(QZCatalogSearchBinderTest, RecursiveProjection) {
    Tree tree;
    QZCatalogSearchBinder target("T");
    std::vector<std::string> calls;
    tree.root.recursiveProjection(
        target,
        [&calls](const QZCatalogSearchBinder& source, QZCatalogSearchBinder& projected, bool negated) {
            calls.push_back(source.getAlias() + ">" + projected.getAlias() + (negated ? "!" : ""));
        },
        false);
    EXPECT_EQ(calls, (std::vector<std::string>{"R>T", "A>A - copy!", "A1>A1 - copy!", "A2>A2 - copy", "B>B - copy"}));
    ASSERT_EQ(target.childCount(), 2u);
    EXPECT_EQ(target.child(0).getExternalBindType(), BindType::Not);
    EXPECT_EQ(target.child(0).getInternalBindType(), BindType::And);
    EXPECT_EQ(target.child(0).child(0).getInternalBindType(), BindType::Or);
}

TEST(QZCatalogSearchBinderTest, EmptinessAndLooseTerms) {
    Tree tree;
    tree.root.bindToFieldsRecursive(kind(kMedia));
    EXPECT_TRUE(tree.root.empty());
    EXPECT_EQ(tree.a2->getObjectType(), kind(kMedia));

    tree.a2->looseTermsIncluded.addWithoutConstraining({QZString(std::string("beach"))}, {});
    EXPECT_FALSE(tree.root.empty());
    EXPECT_TRUE(tree.root.emptyExceptLooseFields());

    tree.b->virtualNullReturn.modifiers().ReturnNothing = true;
    EXPECT_FALSE(tree.root.emptyExceptLooseFields());
}

TEST(QZCatalogSearchBinderTest, Categories) {
    const auto constrainCategories = [](QZCatalogSearchBinder& binder) {
        binder.categories.addWithoutConstraining({5}, {});
    };
    {
        QZCatalogSearchBinder empty("R");
        empty.bindToFields(kind(kMedia));
        EXPECT_FALSE(empty.hasCategories());
        EXPECT_FALSE(empty.hasCategoriesAndOnlyCategories().has_value());
    }
    {
        Tree tree;
        tree.root.bindToFieldsRecursive(kind(kMedia));
        constrainCategories(*tree.a2);
        EXPECT_TRUE(tree.root.hasCategories());
        EXPECT_EQ(tree.root.hasCategoriesAndOnlyCategories(), std::optional<bool>(true));
    }
    {
        // The first constrained non-loose field decides: a person field before "Categories".
        QZCatalogSearchBinder binder("R");
        binder.bindToFields(kind(kMedia));
        binder.virtualPeople.addWithoutConstraining({QZString(std::string("Ann"))}, {});
        constrainCategories(binder);
        EXPECT_FALSE(binder.hasCategories());
        EXPECT_EQ(binder.hasCategoriesAndOnlyCategories(), std::optional<bool>(false));
    }
    {
        // Loose terms are skipped by hasCategories but count against "only categories".
        QZCatalogSearchBinder binder("R");
        binder.bindToFields(kind(kMedia));
        binder.looseTermsIncluded.addWithoutConstraining({QZString(std::string("x"))}, {});
        constrainCategories(binder);
        EXPECT_TRUE(binder.hasCategories());
        EXPECT_EQ(binder.hasCategoriesAndOnlyCategories(), std::optional<bool>(false));
    }
    {
        // Two category fields in one binder.
        QZCatalogSearchBinder binder("R");
        binder.bindToFields(kind(kMedia));
        constrainCategories(binder);
        binder.effectiveCategories.addWithoutConstraining({5}, {});
        EXPECT_EQ(binder.hasCategoriesAndOnlyCategories(), std::optional<bool>(false));
    }
}

TEST(QZCatalogSearchBinderTest, BindTypeToString) {
    EXPECT_EQ(QZSearchBinder::BindTypeToString(BindType::In, true, " ", " ("), " AND (");
    EXPECT_EQ(QZSearchBinder::BindTypeToString(BindType::In, false, "", "/"), "IN/");
    EXPECT_EQ(QZSearchBinder::BindTypeToString(BindType::Not, true, "", ""), "NOT");
    EXPECT_EQ(QZSearchBinder::BindTypeToString(static_cast<BindType>(7), false, "<", ">"), "<>");
}

} // namespace
