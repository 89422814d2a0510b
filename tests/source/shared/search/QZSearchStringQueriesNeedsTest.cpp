// Tests of the media queries over needs states, people, places, recognised text, text terms and smart tags: the
// WHERE text and bound values that search strings build, and the media they find in the catalog of 30 media with
// needs records, people, places and recognised text added.
#include "QZSearchStringQueries.h"

#include "QZCatalogMediaSearcher.h"
#include "QZMediaCatalogFixture.h"
#include "QZNeedsUI.h"
#include "QZSearchStringParse.h"
#include "QZSearchVisitor.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZTest::MediaCatalog;

std::shared_ptr<QZCatalogSearchBinder> parsed(const std::string& text) {
    auto root = std::make_shared<QZCatalogSearchBinder>("root");
    QZSearchStringParse parse(text);
    QZSearchVisitor visitor(root.get());
    visitor.visitMainQ(dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree()));
    root->fixParentPointersRecursive();
    return root;
}

// Needs states of the media, by Id % 6: 1 lost (only a stale original), 2 kept by the vault, 3 unprotected and
// wanted by the vault, 4 orphaned and unsupported everywhere, 5 not parsable on this device; 0 no needs record.
enum NeedsState { None = 0, Lost = 1, Kept = 2, Unprotected = 3, Orphaned = 4, Unparsable = 5 };
constexpr uint32_t kLocal = 1, kOther = 2, kVault = 3;

NeedsState stateOf(const Medium& m) {
    return static_cast<NeedsState>(m.id % 6);
}

QZNeeds needsFor(NeedsState state) {
    constexpr NeedsBits T = NeedsBits::Thumbnail, P = NeedsBits::Preview, N = NeedsBits::NonRAW;
    QZNeeds needs;
    const auto device = [&needs](uint32_t id) -> QZDeviceNeeds& {
        return needs.getOrCreateDeviceNeeds(QZDeviceId(id)).first;
    };
    switch (state) {
    case Lost:
        device(kLocal).Latest = T | P;
        device(kLocal).Stale = N;
        break;
    case Kept:
        device(kLocal).Latest = device(kLocal).Policy = N | T | P;
        device(kVault).Latest = device(kVault).Policy = N | T | P;
        break;
    case Unprotected:
        device(kLocal).Latest = device(kLocal).Policy = N | T | P;
        device(kVault).Policy = N;
        break;
    case Orphaned:
        device(kOther).Policy = T;
        break;
    case Unparsable:
        device(kLocal).Latest = N | T | P;
        device(kLocal).CantParse = N;
        device(kVault).Latest = N;
        break;
    case None:
        break;
    }
    return needs;
}

// The person with face rectangles on media 1 to 3 is "Ann Lee"; the one on 3 and 4 is "Bob". Place P (Paris,
// with the Eiffel Tower) holds the GPS-tagged media, place Q (Lyon) medium 3; a place of another source is also
// called Paris. Medium 5 shows the recognised text "stop sign", medium 9 "sunset boulevard".
class QZSearchStringQueriesNeeds : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        catalog.localDevice = QZDeviceId(kLocal);
        // The needs caches and the needs view take the catalog from a shared pointer; this one does not own it.
        shared = std::shared_ptr<QZCatalog>(&catalog, [](QZCatalog*) {});
        std::string sql = "INSERT INTO NetworkNode (DeviceId, DeviceRole) VALUES (" + std::to_string(kVault) +
                          ", 4), (" + std::to_string(kOther) + ", 0);\n";
        uint32_t ids[6] = {};
        for (NeedsState state : {Lost, Kept, Unprotected, Orphaned, Unparsable}) {
            auto id = catalog.assignIdForNeeds(needsFor(state));
            ASSERT_TRUE(id);
            ids[state] = *id;
        }
        for (const Medium& m : media)
            sql += "UPDATE Media SET NeedsId = " + std::to_string(ids[stateOf(m)]) + ", PlaceHash = " +
                   (m.lat != 0  ? named("P").toSQLString()
                    : m.id == 3 ? named("Q").toSQLString()
                                : std::string("NULL")) +
                   " WHERE Id = " + std::to_string(m.id) + ";\n";
        sql += "INSERT INTO Party (Id, UniqueHash, KindCode, NormalizedName) VALUES (1, " + person1().toSQLString() +
               ", 31, 'ann lee'), (2, " + person2().toSQLString() + ", 31, 'bob');\n";
        sql += "INSERT INTO Place (Id, UniqueHash, Source, LocationName, City, State, Country) VALUES (1, " +
               named("P").toSQLString() + ", 'PlaceV2', 'Eiffel Tower', 'Paris', 'IDF', 'France'), (2, " +
               named("Q").toSQLString() + ", 'PlaceV2', '', 'Lyon', 'ARA', 'France'), (3, " + named("R").toSQLString() +
               ", 'Other', '', 'Paris', 'IDF', 'France');\n";
        for (const auto& [id, medium, text] :
             std::vector<std::tuple<int, uint32_t, std::string>>{{1, 5, "stop sign"}, {2, 9, "sunset boulevard"}}) {
            sql += "INSERT INTO MediaMLHelper (Id, UniqueHash, OcrKeywords) VALUES (" + std::to_string(id) +
                   ", MediaMLHash(" + media[medium - 1].hash.toSQLString() + "), '" + text + "');\n";
            sql += "INSERT INTO OCRKeywords (docid, Keywords) VALUES (" + std::to_string(id) + ", '" + text + "');\n";
        }
        auto connection = catalog.pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError);
        QZNeedsUI::get()->init(shared);
    }
    void TearDown() override { QZNeedsUI::get()->reset(); }

    // The media the search finds, ascending.
    std::vector<uint32_t> find(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        std::vector<uint32_t> ids = run(searcher);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The WHERE text after the media table and the bound values as SQL literals.
    std::pair<std::string, std::vector<std::string>> sql(const std::string& text) {
        QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
        searcher.setSearchBinder(parsed(text));
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, &catalog);
        std::string where = builder.buildQuery();
        const std::string head = "SELECT OBJ.Id AS Id FROM Media AS OBJ ";
        EXPECT_EQ(where.rfind(head, 0), 0u) << where;
        where.erase(0, head.size());
        std::vector<std::string> values;
        for (const QZSQLVariant& value : builder.bindings) {
            std::string literal = value.toString();
            values.push_back(literal.substr(0, literal.find("=>"))); // a bound address varies from run to run
        }
        return {where, values};
    }
    std::vector<uint32_t> inState(std::initializer_list<NeedsState> states) const {
        return where(
            [states](const Medium& m) { return std::find(states.begin(), states.end(), stateOf(m)) != states.end(); });
    }

    std::shared_ptr<QZCatalog> shared;
};

struct Case {
    std::string search;
    std::string where;
    std::vector<std::string> values;
    std::function<bool(const Medium&)> expected;
};

bool withState(const Medium& m, std::initializer_list<NeedsState> states) {
    return std::find(states.begin(), states.end(), stateOf(m)) != states.end();
}

TEST_F(QZSearchStringQueriesNeeds, NeedsStatesSelectOrExcludeTheirNeedsRecords) {
    const Case cases[] = {
        {"lostoriginals:true",
         " WHERE ((OBJ.NeedsId IN (?1,?2)))",
         {"1", "4"},
         [](const Medium& m) {
             return withState(m, {Lost, Orphaned});
         }},
        {"lostoriginals:false",
         " WHERE ((OBJ.NeedsId NOT IN (?1,?2)))",
         {"1", "4"},
         [](const Medium& m) {
             return !withState(m, {Lost, Orphaned});
         }},
        {"-lostoriginals:true",
         " WHERE ((OBJ.NeedsId NOT IN (?1,?2)))",
         {"1", "4"},
         [](const Medium& m) {
             return !withState(m, {Lost, Orphaned});
         }},
        {"orphan:true", " WHERE ((OBJ.NeedsId = ?1))", {"4"}, [](const Medium& m) { return withState(m, {Orphaned}); }},
        {"unprotected:true",
         " WHERE ((OBJ.NeedsId = ?1))",
         {"3"},
         [](const Medium& m) { return withState(m, {Unprotected}); }},
        {"unsupported:true",
         " WHERE ((OBJ.NeedsId IN (?1,?2)))",
         {"4", "5"},
         [](const Medium& m) {
             return withState(m, {Orphaned, Unparsable});
         }},
        {"wanted:3",
         " WHERE (( ( (OBJ.NeedsId = ?1) ) ))",
         {"3"},
         [](const Medium& m) { return withState(m, {Unprotected}); }},
        {"wanted:1", " WHERE ((1=0 /*OBJ.NeedsId*/ ))", {}, [](const Medium&) { return false; }},
        {"-wanted:1", "", {}, [](const Medium&) { return true; }},
        {"devicewants:3",
         " WHERE ((OBJ.NeedsId = ?1))",
         {"3"},
         [](const Medium& m) { return withState(m, {Unprotected}); }},
        {"devicewants:2", " WHERE ((1=0 /*OBJ.NeedsId*/ ))", {}, [](const Medium&) { return false; }},
        {"rating:4 OR lostoriginals:true",
         " WHERE ( (( ( (OBJ.StarRating = ?1) ) )) OR ((OBJ.NeedsId IN (?2,?3))))",
         {"4", "1", "4"},
         [](const Medium& m) {
             return m.rating == 4 || withState(m, {Lost, Orphaned});
         }},
    };
    for (const Case& c : cases) {
        const auto [where, values] = sql(c.search);
        EXPECT_EQ(where, c.where) << c.search;
        EXPECT_EQ(values, c.values) << c.search;
        EXPECT_EQ(find(c.search), this->where(c.expected)) << c.search << "\n" << where;
    }
}

TEST_F(QZSearchStringQueriesNeeds, PeoplePlacesAndTextFindTheirMedia) {
    const auto in = [](std::vector<uint32_t> ids) {
        return [ids](const Medium& m) { return std::count(ids.begin(), ids.end(), m.id) > 0; };
    };
    const auto notIn = [](std::vector<uint32_t> ids) {
        return [ids](const Medium& m) { return std::count(ids.begin(), ids.end(), m.id) == 0; };
    };
    QZPlacePath paris;
    paris.country = "France";
    paris.city = "Paris";
    QZPlacePath lyon = paris;
    lyon.city = "Lyon";
    QZPlacePath nowhere = paris;
    nowhere.city = "Nice";
    const auto placePath = [](const QZPlacePath& path) {
        std::string text = path.toBase64();
        text.erase(text.find_last_not_of('\n') + 1);
        return "placepath:\"" + text + "\"";
    };
    const Case cases[] = {
        {"people:\"Ann Lee\"",
         " WHERE ((OBJ.UniqueHash IN (?1,?2,?3)))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'86aa59e14e58d6103c83fe9a6f26e19cf01fb5a7'",
          "x'950b64a77ae4646e0f3dc8f575547844243c9fd5'"},
         in({1, 2, 3})},
        {"people:ann*",
         " WHERE ((OBJ.UniqueHash IN (?1,?2,?3)))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'86aa59e14e58d6103c83fe9a6f26e19cf01fb5a7'",
          "x'950b64a77ae4646e0f3dc8f575547844243c9fd5'"},
         in({1, 2, 3})},
        {"people:Bob",
         " WHERE ((OBJ.UniqueHash IN (?1,?2)))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         in({3, 4})},
        {"-people:Bob",
         " WHERE ((OBJ.UniqueHash NOT IN (?1,?2)))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         notIn({3, 4})},
        {"people:Carol", " WHERE ((1=0 /*OBJ.UniqueHash*/ ))", {}, in({})},
        {"-people:Carol", "", {}, notIn({})},
        {"place:Paris",
         " WHERE ((OBJ.PlaceHash = ?1))",
         {"x'511993d3c99719e38a6779073019dacd7178ddb9'"},
         [](const Medium& m) { return m.lat != 0; }},
        {"place:Eiffel",
         " WHERE ((OBJ.PlaceHash = ?1))",
         {"x'511993d3c99719e38a6779073019dacd7178ddb9'"},
         [](const Medium& m) { return m.lat != 0; }},
        {"place:France",
         " WHERE ((OBJ.PlaceHash IN (?1,?2)))",
         {"x'511993d3c99719e38a6779073019dacd7178ddb9'", "x'c3156e00d3c2588c639e0d3cf6821258b05761c7'"},
         [](const Medium& m) { return m.lat != 0 || m.id == 3; }},
        {"place:Berlin", " WHERE ((1=0 /*OBJ.PlaceHash*/ ))", {}, in({})},
        {"-place:Lyon",
         " WHERE ((OBJ.PlaceHash != ?1))",
         {"x'c3156e00d3c2588c639e0d3cf6821258b05761c7'"},
         // A medium without a place compares as unknown, so it is not selected either.
         [](const Medium& m) { return m.lat != 0; }},
        {placePath(paris),
         " WHERE ((OBJ.PlaceHash = ?1))",
         {"x'511993d3c99719e38a6779073019dacd7178ddb9'"},
         [](const Medium& m) { return m.lat != 0; }},
        {placePath(lyon), " WHERE ((OBJ.PlaceHash = ?1))", {"x'c3156e00d3c2588c639e0d3cf6821258b05761c7'"}, in({3})},
        {placePath(nowhere), " WHERE ((1=0 /*OBJ.PlaceHash*/ ))", {}, in({})},
        {"placepath:notbase64", " WHERE ((1=0 /*OBJ.PlaceHash*/ ))", {}, in({})},
        {"ocr:stop", " WHERE ((OBJ.UniqueHash = ?1))", {"x'74fd86324254e2ab56900d4b9bb8abd0b60f1bab'"}, in({5})},
        {"ocr:\"stop sign\"",
         " WHERE ((OBJ.UniqueHash = ?1))",
         {"x'74fd86324254e2ab56900d4b9bb8abd0b60f1bab'"},
         in({5})},
        {"-ocr:stop", " WHERE ((OBJ.UniqueHash != ?1))", {"x'74fd86324254e2ab56900d4b9bb8abd0b60f1bab'"}, notIn({5})},
        {"ocr:tree", " WHERE ((1=0 /*OBJ.UniqueHash*/ ))", {}, in({})},
        {"text:sunset",
         " WHERE ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))) OR ((OBJ.UniqueHash = ?2))))",
         {"pointer: VectorSetInt64Table", "x'ac6f014ce472b57b3d7de208ac5b1fb75c503fe2'"},
         [](const Medium& m) { return m.keywords.find("sunset") != std::string::npos || m.id == 9; }},
        {"text:bob",
         " WHERE ( ( ((OBJ.UniqueHash IN (?1,?2))) OR ((1=0 /*OBJ.KeywordsStr*/ ))))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         in({3, 4})},
        {"text:stop",
         " WHERE ( ( ((1=0 /*OBJ.KeywordsStr*/ )) OR ((OBJ.UniqueHash = ?1))))",
         {"x'74fd86324254e2ab56900d4b9bb8abd0b60f1bab'"},
         in({5})},
        {"-text:sunset",
         " WHERE ( NOT ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))) OR ((OBJ.UniqueHash = ?2)))))",
         {"pointer: VectorSetInt64Table", "x'ac6f014ce472b57b3d7de208ac5b1fb75c503fe2'"},
         [](const Medium& m) { return m.keywords.find("sunset") == std::string::npos && m.id != 9; }},
    };
    for (const Case& c : cases) {
        const auto [where, values] = sql(c.search);
        EXPECT_EQ(where, c.where) << c.search;
        EXPECT_EQ(values, c.values) << c.search;
        EXPECT_EQ(find(c.search), this->where(c.expected)) << c.search << "\n" << where;
    }
}

TEST_F(QZSearchStringQueriesNeeds, LooseWordsAndInTermsFindTheirMedia) {
    const auto in = [](std::vector<uint32_t> ids) {
        return [ids](const Medium& m) { return std::count(ids.begin(), ids.end(), m.id) > 0; };
    };
    const auto beach = [](const Medium& m) { return m.keywords.find("beach") != std::string::npos; };
    const Case cases[] = {
        {"beach",
         " WHERE ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1))))))",
         {"pointer: VectorSetInt64Table"},
         beach},
        {"bob",
         " WHERE ( ( ((OBJ.UniqueHash IN (?1,?2))) OR ((1=0 /*OBJ.KeywordsStr*/ ))))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         in({3, 4})},
        {"-bob",
         " WHERE ( NOT ( ( ((OBJ.UniqueHash IN (?1,?2))) OR ((1=0 /*OBJ.KeywordsStr*/ )))))",
         {"x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'", "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         [](const Medium& m) { return m.id != 3 && m.id != 4; }},
        {"beach -bob",
         " WHERE ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1))))) AND NOT ( ( ((OBJ.UniqueHash IN "
         "(?2,?3))) OR ((1=0 /*OBJ.KeywordsStr*/ )))))",
         {"pointer: VectorSetInt64Table", "x'27d4dc5c1a0063ae047f4c343f9778442ec9f8c2'",
          "x'df22540a6ffa4b6eba7a167f9d4f5a2d9374571a'"},
         [beach](const Medium& m) { return beach(m) && m.id != 3 && m.id != 4; }},
        {"beach IN Paris",
         " WHERE ( ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))))) AND ( ( ((OBJ.PlaceHash = ?2)))))",
         {"pointer: VectorSetInt64Table", "x'511993d3c99719e38a6779073019dacd7178ddb9'"},
         [beach](const Medium& m) { return beach(m) && m.lat != 0; }},
        {"beach IN Berlin",
         " WHERE ( ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))))) AND ((1=0 /*OBJ.PlaceHash*/ )))",
         {"pointer: VectorSetInt64Table"},
         in({})},
        {"beach IN -Berlin",
         " WHERE ( ( ( ((OBJ.Id IN (SELECT value FROM VectorSetInt64Table(?1)))))))",
         {"pointer: VectorSetInt64Table"},
         beach},
    };
    for (const Case& c : cases) {
        const auto [where, values] = sql(c.search);
        EXPECT_EQ(where, c.where) << c.search;
        EXPECT_EQ(values, c.values) << c.search;
        EXPECT_EQ(find(c.search), this->where(c.expected)) << c.search << "\n" << where;
    }
}

TEST_F(QZSearchStringQueriesNeeds, TargettedLooseTermsLookUpOneKindOfName) {
    struct Target {
        int32_t behavior;
        const char* word;
        const char* alias; // of the child holding the result; null: the binder matches nothing
    };
    const Target targets[] = {
        {0x80, "Paris", "TargettedLooseTerm/places"},
        {0x80, "Berlin", nullptr},
        {0x200, "stop", "TargettedLooseTerm/ocr"},
        {0x200, "tree", nullptr},
        {0x10, "Trips", nullptr},
        {0x80 | 0x200, "stop", nullptr},
    };
    for (const Target& t : targets) {
        QZCatalogSearchBinder binder("root");
        binder.looseTermsIncluded.addWithoutConstraining({QZString(std::string(t.word))}, {});
        QZSearchStringQueries::executeMediaQuery_LooseTerms(binder, &catalog, t.behavior);
        if (t.alias) {
            ASSERT_EQ(binder.childCount(), 1u) << t.word;
            EXPECT_EQ(binder.child(0).getAlias(), t.alias);
            EXPECT_FALSE(binder.id.modifiers().ReturnNothing);
        } else {
            EXPECT_EQ(binder.childCount(), 0u) << t.word;
            EXPECT_TRUE(binder.id.modifiers().ReturnNothing) << t.word;
        }
    }
    QZCatalogSearchBinder ignoring("root");
    ignoring.looseTermsIncluded.addWithoutConstraining({QZString(std::string("beach"))}, {});
    QZSearchStringQueries::executeMediaQuery_LooseTerms(ignoring, &catalog, 0x1);
    EXPECT_EQ(ignoring.childCount(), 0u);
}

TEST_F(QZSearchStringQueriesNeeds, IgnoredTermsAreReported) {
    QZTest::LogCapture capture;
    EXPECT_EQ(find("smarttagid:3_14"), where([](const Medium&) { return true; }));
    const std::vector<std::string> lines = capture.lines(QZInstrumentation::TextLevel::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Ignored - warning: Smart tags are not available: '3_14'"), std::string::npos) << lines[0];
}

TEST(QZSearchStringQueriesNeedsWithoutCatalog, LookUpsFindNothing) {
    for (const char* search : {"unsupported:true", "lostoriginals:true", "people:Bob", "ocr:stop", "place:Paris"}) {
        auto root = parsed(search);
        QZSearchStringQueries::executeMediaQueries(*root, nullptr, 0);
        EXPECT_TRUE(root->needsId.modifiers().ReturnNothing || root->uniqueHash.modifiers().ReturnNothing ||
                    root->placeHash.modifiers().ReturnNothing)
            << search;
    }
}

TEST_F(QZSearchStringQueriesNeeds, TextTermsCanBeTurnedOff) {
    auto root = parsed("text:sunset");
    QZSearchStringQueries::executeMediaQuery_Text(*root, &catalog, 0x4);
    EXPECT_EQ(root->childCount(), 0u);
    QZSearchStringQueries::executeMediaQuery_Text(*root, &catalog, 0);
    ASSERT_EQ(root->childCount(), 1u);
    EXPECT_EQ(root->child(0).getAlias(), "Text");
}

} // namespace
