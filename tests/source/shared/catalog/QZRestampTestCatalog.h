// QZTest::RestampCatalog: a catalog over the real schema whose restamps are its own (QZCatalog's queueing and
// stamping) and whose stamping calculator is a fake: each medium's new derived values come from a table keyed by
// its hash, unlisted media keep what they hold. Media rows are written straight into the Media table.
#pragma once

#include "QZCatalogSchema.h"
#include "QZDatabaseCatalog.h"
#include "QZMediaNeedsCalculator.h"
#include "QZSQLINSERTQueryBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QZTest {

// The derived values a fake calculation gives a medium.
struct StampOutputs {
    uint32_t needsId = 0;
    uint32_t searchAttributes = 0;
    int64_t effectiveCategories = 0;
};

// Hands back the stored values, or those of `outputs` for a listed medium; records every medium it read.
class FakeStampingCalculator : public QZMediaNeedsCalculator {
public:
    FakeStampingCalculator(QZCatalog* catalog, const std::map<QZHash, StampOutputs>& outputs,
                           std::vector<QZMediaNeedsCalculator::Parts>& seen)
        : QZMediaNeedsCalculator(catalog, QZNeedsCalculatorType::None(), true), outputs_(outputs), seen_(seen) {}

    void initializeFromParts(Parts& parts) override {
        hash_ = parts.uniqueHash;
        needsId_ = parts.needsId;
        searchAttributes = parts.searchAttributes;
        searchPartitions = parts.searchPartitions;
        softFetchPreview = parts.softFetchPreview;
        softFetchOriginal = parts.softFetchOriginal;
        autoRanking = parts.autoRanking;
        autoOriginalPriority = parts.autoOriginalPriority;
        purgeable = parts.purgeable;
        effectiveCategories = parts.effectiveCategories;
        mediaClassification = parts.mediaClassification;
        seen_.push_back(std::move(parts));
    }
    uint32_t calculate(bool) override {
        auto it = outputs_.find(hash_);
        if (it == outputs_.end())
            return needsId_;
        searchAttributes = it->second.searchAttributes;
        effectiveCategories = it->second.effectiveCategories;
        return it->second.needsId;
    }

private:
    const std::map<QZHash, StampOutputs>& outputs_;
    std::vector<QZMediaNeedsCalculator::Parts>& seen_;
    QZHash hash_;
    uint32_t needsId_ = 0;
};

class RestampCatalog : public DatabaseCatalog {
public:
    RestampCatalog() : DatabaseCatalog(true) {
        EXPECT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    }

    QZFSPath getCatalogPath() override { return QZFSPath(dir.path() + "/catalog.db"); }
    std::string getCatalogTraceName() override { return "Test"; }
    void queueBucketRestampAtEndOfCommit(const SourceLocation& location, uint16_t bucket,
                                         const QZNeedsCalculatorType& type) override {
        QZCatalog::queueBucketRestampAtEndOfCommit(location, bucket, type);
    }
    void queueCatalogRestampAtEndOfCommit(const SourceLocation& location, const QZNeedsCalculatorType& type) override {
        QZCatalog::queueCatalogRestampAtEndOfCommit(location, type);
    }
    using QZCatalog::queueBucketRestampAtEndOfCommit;
    using QZCatalog::queueCatalogRestampAtEndOfCommit;

    // A medium in `bucket` (distinct per `id`) with the given stored values.
    static QZHash hashIn(uint16_t bucket, uint32_t id) {
        return QZHash::computedFromAndBucketized(&id, sizeof id, bucket);
    }
    void insertMedia(uint32_t id, const QZHash& hash, uint32_t needsId, uint32_t searchAttributes = 0,
                     int64_t effectiveCategories = 0, const QZHash& folder = QZHash()) {
        auto connection = pool.get();
        QZSQLINSERTQueryBuilder insert("Media", false, false);
        insert.addColumn("Id", insert.bind(id));
        insert.addColumn("UniqueHash", insert.bind(hash));
        insert.addColumn("NeedsId", insert.bind(needsId));
        insert.addColumn("SearchAttributes", insert.bind(searchAttributes));
        insert.addColumn("EffectiveCategories", insert.bind(static_cast<long long>(effectiveCategories)));
        insert.addColumn("ContainingFolderHash", insert.bind(folder));
        ASSERT_EQ(connection->nonQuery(insert, false), QZDBError::NoError);
    }
    // The stored NeedsId, SearchAttributes and EffectiveCategories of medium `id`.
    StampOutputs stored(uint32_t id) {
        auto connection = pool.get();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection->getHandle(),
                           "SELECT NeedsId, SearchAttributes, EffectiveCategories FROM Media WHERE Id=?", -1,
                           &statement, nullptr);
        sqlite3_bind_int(statement, 1, static_cast<int>(id));
        StampOutputs values;
        if (sqlite3_step(statement) == SQLITE_ROW)
            values = {static_cast<uint32_t>(sqlite3_column_int64(statement, 0)),
                      static_cast<uint32_t>(sqlite3_column_int64(statement, 1)), sqlite3_column_int64(statement, 2)};
        sqlite3_finalize(statement);
        return values;
    }
    // Runs `sql` on the calling thread's connection.
    void exec(const std::string& sql) {
        auto connection = pool.get();
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }

    std::map<QZHash, StampOutputs> outputs;
    std::vector<QZMediaNeedsCalculator::Parts> seen;

protected:
    std::unique_ptr<QZMediaNeedsCalculator> createStampingCalculator() override {
        return std::make_unique<FakeStampingCalculator>(this, outputs, seen);
    }
};

// Counts the UPDATE statements of table Media that the calling thread's connection of `catalog` runs while it
// lives.
class UpdateCounter {
public:
    explicit UpdateCounter(RestampCatalog& catalog) : connection_(std::move(*catalog.pool.get())) {
        sqlite3_trace_v2(connection_->getHandle(), SQLITE_TRACE_STMT, &UpdateCounter::onStatement, &count);
    }
    ~UpdateCounter() { sqlite3_trace_v2(connection_->getHandle(), 0, nullptr, nullptr); }
    UpdateCounter(const UpdateCounter&) = delete;
    UpdateCounter& operator=(const UpdateCounter&) = delete;

    int count = 0;

private:
    static int onStatement(unsigned, void* context, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && std::string(sql).rfind("UPDATE Media ", 0) == 0)
            ++*static_cast<int*>(context);
        return 0;
    }

    QZDBPooledConnection connection_;
};

} // namespace QZTest
