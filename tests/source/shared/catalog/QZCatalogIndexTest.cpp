// Fixed catalog indexes on a real catalog database: the table's order and version ranges, creation and drop by
// version and transfer flag, the existence test that spares hand-made indexes, the default statistics and the
// removal of the older automatic indexes.
#include "QZCatalogIndex.h"

#include "QZIndexTestCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QZIndex = QZCatalogIndex::QZIndex;
using QZIndexType = QZCatalogIndex::QZIndexType;

constexpr unsigned kCurrentVersion = 576;

// Records the names of the indexes dropped while it lives.
class DropRecorder {
public:
    explicit DropRecorder(sqlite3* db) : db(db) { sqlite3_set_authorizer(db, &DropRecorder::authorize, this); }
    ~DropRecorder() { sqlite3_set_authorizer(db, nullptr, nullptr); }
    DropRecorder(const DropRecorder&) = delete;
    DropRecorder& operator=(const DropRecorder&) = delete;

    std::set<std::string> dropped;

private:
    static int authorize(void* self, int action, const char* name, const char*, const char*, const char*) {
        if (action == SQLITE_DROP_INDEX && name)
            static_cast<DropRecorder*>(self)->dropped.insert(name);
        return SQLITE_OK;
    }
    sqlite3* db;
};

class QZCatalogIndexTest : public ::testing::Test {
protected:
    void load(bool transfer, bool stubs = true) { catalog.load(transfer, stubs); }
    QZDBError exec(const std::string& sql) { return catalog.exec(sql); }
    std::string query(const std::string& sql) { return catalog.query(sql); }
    std::map<std::string, std::string> storedIndexes() { return catalog.storedIndexes(); }
    static std::string statement(const QZIndex& index) {
        return "CREATE INDEX " + index.name + " ON " + index.definition;
    }
    // The applying entries of (`types`, `transfer`, `version`) by name.
    static std::map<std::string, const QZIndex*> applying(const std::vector<QZIndexType>& types, bool transfer,
                                                          unsigned version) {
        std::map<std::string, const QZIndex*> entries;
        for (const QZIndex& index : QZCatalogIndex::getIndexes())
            if (index.matches(types, transfer, static_cast<int>(version)))
                entries[index.name] = &index;
        return entries;
    }
    const QZIndex& entry(const std::string& name, int version) {
        for (const QZIndex& index : QZCatalogIndex::getIndexes())
            if (index.name == name && index.minVersion <= version && version <= index.maxVersion)
                return index;
        ADD_FAILURE() << name << " has no entry at " << version;
        return QZCatalogIndex::getIndexes().front();
    }
    QZDBPooledConnection& connection() { return catalog.held; }

    const std::vector<QZIndexType> all{QZIndexType::Core, QZIndexType::Replication, QZIndexType::Full};
    QZTest::IndexTestCatalog catalog;
};

TEST_F(QZCatalogIndexTest, TheTableIsSortedByNameAndHoldsOneDefinitionPerNameAndVersion) {
    const std::vector<QZIndex>& indexes = QZCatalogIndex::getIndexes();
    ASSERT_EQ(indexes.size(), 99u);
    EXPECT_EQ(&indexes, &QZCatalogIndex::getIndexes()) << "built once";
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end(),
                               [](const QZIndex& a, const QZIndex& b) { return a.name < b.name; }));

    // Entries of one name keep their defining order.
    std::vector<std::pair<int, int>> preview;
    for (const QZIndex& index : indexes)
        if (index.name == "MediaPreview")
            preview.emplace_back(index.minVersion, index.maxVersion);
    EXPECT_EQ(preview, (std::vector<std::pair<int, int>>{
                           {446, 486}, {487, QZCatalogIndex::kNoUpperBound}, {0, 439}, {440, 445}}));

    for (int version = 0; version <= 600; ++version) {
        std::set<std::string> names;
        for (const QZIndex& index : indexes)
            if (index.matches(all, false, version)) {
                EXPECT_TRUE(names.insert(index.name).second) << index.name << " twice at version " << version;
            }
    }
}

TEST_F(QZCatalogIndexTest, MatchesTestsVersionRangeTransferFlagAndType) {
    const QZIndex scanner = entry("ScannerFilesCoveringIndex", 464);
    const QZIndex noTransfer = entry("MediaAutoOriginalPriority", 576);
    struct Case {
        const char* what;
        const QZIndex& index;
        std::vector<QZIndexType> types;
        bool onlyForTransfer;
        int version;
        bool expected;
    } cases[] = {
        {"single version, at it", scanner, all, false, 464, true},
        {"single version, below", scanner, all, false, 463, false},
        {"single version, above", scanner, all, false, 465, false},
        {"transfer entry on a transfer catalog", scanner, all, true, 464, true},
        {"type not asked for", scanner, {QZIndexType::Core, QZIndexType::Replication}, false, 464, false},
        {"no types", scanner, {}, false, 464, false},
        {"non-transfer entry on a transfer catalog", noTransfer, all, true, 576, false},
        {"non-transfer entry on an ordinary catalog", noTransfer, {QZIndexType::Core}, false, 576, true},
        {"open upper bound", noTransfer, all, false, QZCatalogIndex::kNoUpperBound, true},
        {"negative version", noTransfer, all, false, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index.matches(c.types, c.onlyForTransfer, c.version), c.expected) << c.what;
}

TEST_F(QZCatalogIndexTest, CurrentVersionCreatesEveryApplyingIndexAsWrittenAndDropsNothingOnANewCatalog) {
    load(false);
    auto& handle = connection();
    DropRecorder drops(handle.getHandle());
    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_TRUE(drops.dropped.empty());

    const auto stored = storedIndexes();
    const auto expected = applying(all, false, kCurrentVersion);
    for (const auto& [name, index] : expected) {
        ASSERT_TRUE(stored.count(name)) << name;
        EXPECT_EQ(stored.at(name), statement(*index));
    }
    for (const char* name : {"UserTrev", "DateBits", "AutoPreviewRanking", "MediaPreview", "MediaFolderNeeds"})
        EXPECT_TRUE(expected.count(name)) << name;
    EXPECT_NE(stored.at("AutoPreviewRanking").find("calendarShowDate"), std::string::npos);
    EXPECT_NE(stored.at("MediaPreview").find("SearchAttributes = 15"), std::string::npos);
    EXPECT_FALSE(stored.count("MediaAllPhotosByDate"));

    // A second run neither drops nor rebuilds what did not change (UserTrev and DateBits have equal definitions
    // in older version ranges).
    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_TRUE(drops.dropped.empty());
    EXPECT_EQ(storedIndexes(), stored);
}

TEST_F(QZCatalogIndexTest, OutdatedDefinitionsAreReplacedAndHandMadeIndexesKept) {
    load(false);
    // An old catalog: definitions of earlier versions, and an index made by hand under a name of the table.
    ASSERT_EQ(exec(statement(entry("MediaAllPhotosByDate", 400)) + ";" + statement(entry("MediaPreview", 400)) + ";" +
                   statement(entry("AutoPreviewRanking", 460)) + ";" +
                   "CREATE INDEX MediaRanking ON Media(AutoRanking);"),
              QZDBError::NoError);

    auto& handle = connection();
    DropRecorder drops(handle.getHandle());
    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(drops.dropped, (std::set<std::string>{"MediaAllPhotosByDate", "MediaPreview", "AutoPreviewRanking"}));

    const auto stored = storedIndexes();
    EXPECT_FALSE(stored.count("MediaAllPhotosByDate"));
    EXPECT_EQ(stored.at("MediaPreview"), statement(entry("MediaPreview", 576)))
        << "the current form replaces the old one, also when it comes first in the table";
    EXPECT_EQ(stored.at("AutoPreviewRanking"), statement(entry("AutoPreviewRanking", 576)));
    EXPECT_EQ(stored.at("MediaRanking"), "CREATE INDEX MediaRanking ON Media(AutoRanking)")
        << "IF NOT EXISTS keeps it and the existence test does not match it";
}

TEST_F(QZCatalogIndexTest, ATransferCatalogKeepsOnlyTransferIndexes) {
    load(true);
    // Unmarked indexes a catalog may still hold, as the table writes them; and one in letter case of its own.
    std::string lowered = statement(entry("MediaCY", 576));
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ::tolower);
    ASSERT_EQ(exec(statement(entry("MediaAutoOriginalPriority", 576)) + ";" + statement(entry("Rejected", 576)) + ";" +
                   lowered + ";"),
              QZDBError::NoError);

    auto& handle = connection();
    DropRecorder drops(handle.getHandle());
    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, true, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(drops.dropped, (std::set<std::string>{"MediaAutoOriginalPriority", "Rejected", "mediacy"}));

    const auto stored = storedIndexes();
    for (const QZIndex& index : QZCatalogIndex::getIndexes()) {
        if (!index.matches(all, false, kCurrentVersion))
            continue;
        EXPECT_EQ(stored.count(index.name) == 1, index.forTransfer) << index.name;
    }
}

TEST_F(QZCatalogIndexTest, LevelOperationsDropAndCreateByType) {
    load(false);
    auto& handle = connection();
    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    auto present = [&](const std::vector<QZIndexType>& types) {
        const auto stored = storedIndexes();
        for (const auto& [name, index] : applying(all, false, kCurrentVersion)) {
            const bool wanted = std::find(types.begin(), types.end(), index->type) != types.end();
            if ((stored.count(name) == 1) != wanted)
                return name + (wanted ? " missing" : " present");
        }
        return std::string("as expected");
    };

    ASSERT_EQ(QZCatalogIndex::dropCatalogIndexes(handle, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(present({QZIndexType::Core}), "as expected") << "none";
    EXPECT_TRUE(storedIndexes().count("MediaNeeds"));

    ASSERT_EQ(QZCatalogIndex::createReplicationOnlyIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(present({QZIndexType::Core, QZIndexType::Replication}), "as expected") << "replication";

    ASSERT_EQ(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    ASSERT_EQ(QZCatalogIndex::dropNonReplicationIndexes(handle, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(present({QZIndexType::Core, QZIndexType::Replication}), "as expected") << "default to replication";
}

TEST_F(QZCatalogIndexTest, TheFirstFailingStatementEndsTheRunAndRebuildStillAnswersZero) {
    load(false, false); // the expression functions are missing: AutoPreviewRanking cannot be made
    auto& handle = connection();
    EXPECT_NE(QZCatalogIndex::createCatalogIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    auto stored = storedIndexes();
    EXPECT_TRUE(stored.count("AccountTrev")) << "made before the failure";
    EXPECT_FALSE(stored.count("CameraQF") || stored.count("MediaNeeds")) << "after it in name order";

    EXPECT_NE(QZCatalogIndex::createReplicationOnlyIndexes(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(QZCatalogIndex::rebuildIndex(handle, false, kCurrentVersion), QZDBError::NoError);
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_stat1"), "142\n") << "the statistics are written after the failure";
}

TEST_F(QZCatalogIndexTest, DefaultStatisticsReplaceTheTableWithTheFixedRows) {
    load(false);
    auto& handle = connection();
    ASSERT_EQ(exec("ANALYZE; INSERT INTO sqlite_stat1 VALUES('Media', 'Gone', '1 1');"), QZDBError::NoError);
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(QZCatalogIndex::createDefaultCatalogStatistics(handle), QZDBError::NoError);

    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_stat1"), "142\n");
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'Gone'"), "0\n");
    struct Case {
        const char* table;
        const char* index;
        const char* stat;
    } telling[] = {
        {"Resource", "ResourceBuckets", "2013347 492"},
        {"Media", "MediaNeeds", "536696 1 1"},
        {"Media", "MediaPreview", "536696 536696 134174"},
        {"Media", "MediaTimelineByYear", "536696 6031 1201 99 2 2 2 2 1"},
        {"Media", "MediaTimelineByPartitions", "536696 268348 53670 2497 522 65 2"},
        {"Media", "MediaFolderNeeds", "536696 80 14"},
        {"MediaAlbumLink", "AlbumOrdering", "15054 93 2"},
        {"Folder", "FolderMissing", "7266 7266 1"},
        {"FaceRectangle", "FaceRectangleIgnoreHashHeightIndex", "282970 94324 118 59 3"},
        {"Link", "LinkSourceTargetResourceRefIndex", "3871 3871 2 1"},
        {"AuditEntry", "AuditEntryNodeTime", "21149 572 2"},
        {"FilesReceiving", "sqlite_autoindex_FilesReceiving_1", "7 1 1"},
        {"RevisionKnowledge", "sqlite_autoindex_RevisionKnowledge_1", "2213 46 1"},
        {"MediaKeywords_segdir", "sqlite_autoindex_MediaKeywords_segdir_1", "45 12 1"},
        {"Sequences", nullptr, "1"},
        {"MediaKeywords_docsize", nullptr, "536678"},
    };
    for (const Case& c : telling) {
        const std::string where = c.index ? "idx = '" + std::string(c.index) + "'" : std::string("idx IS NULL");
        EXPECT_EQ(query("SELECT stat FROM sqlite_stat1 WHERE tbl = '" + std::string(c.table) + "' AND " + where),
                  std::string(c.stat) + "\n")
            << c.table << " " << (c.index ? c.index : "NULL");
    }

    // Every row: the same row count per table, then averages that never grow along the index and never exceed it.
    std::map<std::string, long long> tableRows;
    std::istringstream rows(query("SELECT tbl, idx, stat FROM sqlite_stat1"));
    for (std::string line; std::getline(rows, line);) {
        const std::string table = line.substr(0, line.find('|'));
        std::istringstream numbers(line.substr(line.rfind('|') + 1));
        long long count = 0;
        ASSERT_TRUE(numbers >> count) << line;
        auto [it, added] = tableRows.emplace(table, count);
        EXPECT_EQ(it->second, count) << line;
        long long previous = count;
        int columns = 0;
        for (long long average; numbers >> average; ++columns) {
            EXPECT_TRUE(average >= 1 && average <= previous) << line;
            previous = average;
        }
        EXPECT_TRUE(numbers.eof()) << line;
        const bool autoIndex = line.find("|sqlite_autoindex_") != std::string::npos;
        const bool twoColumnKey =
            table == "FilesReceiving" || table == "RevisionKnowledge" || table == "MediaKeywords_segdir";
        if (autoIndex && !twoColumnKey) {
            EXPECT_EQ(line.substr(line.rfind('|') + 1), std::to_string(count) + " 1") << line;
        }
        if (line.find("|NULL|") != std::string::npos) {
            EXPECT_EQ(columns, 0) << line;
        }
    }
    EXPECT_EQ(tableRows.size(), 45u);
    EXPECT_EQ(tableRows["Media"], 536696);
    EXPECT_EQ(tableRows["ImportSession"], 640372);
}

TEST_F(QZCatalogIndexTest, ClearAutoIndexesDropsOnlyTheOlderNaming) {
    load(false);
    const std::string hex40 = "0123456789abcdef0123456789ABCDEF01234567";
    struct Case {
        std::string name;
        bool dropped;
    } cases[] = {
        {"_" + hex40, true},
        {"_" + std::string(40, 'f'), true},
        {"_" + std::string(39, 'g') + "0", false}, // 41 characters, not hexadecimal
        {"x" + hex40, false},                      // 41 characters, no leading "_"
        {"_" + hex40.substr(1), false},            // 40 characters
        {"_" + hex40 + "0", false},                // 42 characters
        {"dynidx_" + hex40, false},                // the current naming
    };
    for (const Case& c : cases)
        ASSERT_EQ(exec("CREATE INDEX \"" + c.name + "\" ON Media(StarRating, Id);"), QZDBError::NoError) << c.name;
    ASSERT_EQ(exec("INSERT INTO IndexMetadata VALUES('dynidx_" + hex40 + "', 5);"), QZDBError::NoError);

    auto& handle = connection();
    ASSERT_EQ(QZCatalogIndex::clearAutoIndexes(handle), QZDBError::NoError);
    const auto stored = storedIndexes();
    for (const Case& c : cases)
        EXPECT_EQ(stored.count(c.name) == 0, c.dropped) << c.name;
    EXPECT_EQ(query("SELECT COUNT(*) FROM IndexMetadata"), "0\n");
}

} // namespace
