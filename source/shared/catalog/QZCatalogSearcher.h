// QZCatalogSearcher: the query object over one record kind of the catalog. A kind searcher fills in its filters; the
// catalog's search functions build one SELECT over the kind's table (aliased OBJ) by calling buildQuery, which
// appends conditions to the builder, and run it. Also holds the index hints that the catalog may turn into indexes
// before it runs the query.
#pragma once

#include "QZCatalogSearcherIndexCreationDDL.h"
#include "QZHash.h"
#include "SourceLocation.h"
#include "vector_set.h"

#include <pplx/pplxtasks.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QZCatalog;
class QZCatalogSearchBinder;
class QZSQLSELECTQueryBuilder;
struct QZPersistableObjectTypeEntry;

// A searcher is a value: it is filled and run by one thread at a time; copies share the binders and the token.
class QZCatalogSearcher {
public:
    // The copy guard set by setSearchBinderFillInplace; never carried over to a copy.
    enum class CopyAssert : uint8_t { Cleared = 0, Set = 1 };

    // The index hints of one table (see getIndexCreationStatements).
    struct indexedTable {
        // Column expression -> priority: 99 and below lead the index, 100 and above follow the ordering columns.
        std::map<std::string, int32_t> fields;
        // Partial-index conditions, in insertion order, without duplicates (both texts the same).
        std::vector<std::pair<std::string, std::string>> whereClauses;
        // Ordering columns with their direction (true: ascending), in insertion order, without duplicates.
        std::vector<std::pair<std::string, bool>> orderByFields;
    };

    // `type` is the record kind (kind searchers pass their getTypeBase()); `where` is the creating caller, traced
    // with the searcher's lifetime when it is destroyed.
    QZCatalogSearcher(const QZPersistableObjectTypeEntry* type, SourceLocation where);
    // Copies every member except the copy guard (a copy starts cleared); the creation time is copied too, and the
    // binders and the cancellation token are shared.
    QZCatalogSearcher(const QZCatalogSearcher& other);
    // As the copy constructor, keeping this searcher's own copy guard.
    QZCatalogSearcher& operator=(const QZCatalogSearcher& other);
    // Traces the lifetime (SearcherDone; also VerySlowSearcherDone from 501 ms on).
    virtual ~QZCatalogSearcher();

    // The kind code of the query; 0 unless a kind searcher says otherwise.
    virtual int32_t getQueryKindCode() const { return 0; }
    // Whether the catalog may run the query at all; true unless a kind searcher says otherwise.
    virtual bool isQueryAllowed() { return true; }
    // Appends this searcher's conditions to `builder`. Kind searchers append their own first and then call their
    // parent's; this base appends last. `catalog` may be null for searchers that need nothing from it.
    virtual void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // The record kind searched.
    virtual const QZPersistableObjectTypeEntry* getTypeBase() const = 0;
    // The table expression: the kind's table name + " AS OBJ " (with the trailing blank).
    virtual std::string getTypeName() const;

    // The binder or null; creates nothing.
    std::shared_ptr<QZCatalogSearchBinder> getSearchBinder() const { return binder; }
    // Takes `newBinder` in place of the current one; fillInplace is unchanged.
    void setSearchBinder(std::shared_ptr<QZCatalogSearchBinder> newBinder);
    // As setSearchBinder, then sets fillInplace and the copy guard: the binder writes into the query directly.
    void setSearchBinderFillInplace(std::shared_ptr<QZCatalogSearchBinder> newBinder);
    // Replaces the binder that selects containers of the records.
    void setContainerBinder(std::shared_ptr<QZCatalogSearchBinder> newBinder) {
        containerBinder = std::move(newBinder);
    }
    // Replaces the token that aborts this searcher's query.
    void setCancellationToken(pplx::cancellation_token token) { cancellationToken = std::move(token); }
    CopyAssert getCopyAssert() const { return copyAssert; }
    const SourceLocation& getLocation() const { return location; }
    std::chrono::steady_clock::time_point getCreatedAt() const { return createdAt; }

    // ---- Index hints ----

    // Adds `field` to the hints of `table` with priority 0 when new, then keeps the larger of the stored and the
    // given priority (so a negative priority stores 0).
    void addIndexedField(std::string table, const std::string& field, int priority);
    // Adds a partial-index condition for `table`: upper-case table aliases before a column ("OBJ.", "MAL.") are
    // removed; a condition already present is not added again.
    void addToIndexWhereClause(const std::string& table, const std::string& clause);
    // Appends an ordering column of `table` unless that column is already listed.
    void addOrderByIndexedField(const std::string& table, const std::string& field, bool ascending);
    // One CREATE INDEX IF NOT EXISTS statement per hinted table, in byte order of the table names, each named
    // "dynidx_" + the SHA-1 of its lower-cased body, so equal hints always give the same name. Removes from each
    // table's ordering list the columns it places among the leading ones; calling it again gives the same result.
    std::vector<QZCatalogSearcherIndexCreationDDL> getIndexCreationStatements();

    // ---- Filters and flags ----

    std::shared_ptr<QZCatalogSearchBinder> binder;
    bool fillInplace = false;
    std::shared_ptr<QZCatalogSearchBinder> containerBinder;
    bool queryAllowed = false;
    // Extra join text, appended verbatim after the kind's joins. Program text only: never built from user or peer
    // text (values belong in bound parameters).
    std::string join;
    // Extra GROUP BY text; program text only, as `join`.
    std::string groupBy;
    pplx::cancellation_token cancellationToken = pplx::cancellation_token::none();
    std::map<std::string, indexedTable> indexHints;
    bool noRowsHaving = false;
    bool noRowsWhere = false;
    // The catalog creates the hinted indexes after buildQuery and before it runs the query.
    bool optimizeIndexes = false;
    // Media only: place, person and text conditions form one OR-group.
    bool matchAnyText = false;
    // Media only: text sub-selects combine with UNION ALL instead of INTERSECT.
    bool keywordsMatchAny = false;
    vector_set<uint32_t> idList;
    std::set<uint32_t> includedIds;
    std::set<uint32_t> excludedIds;
    std::set<QZHash> includedHashes;
    std::set<QZHash> excludedHashes;
    // -1 (and 0) mean no row limit.
    int32_t rowLimit = -1;
    bool distinct = false;
    bool allowEmptySearch = false;
    // Inclusive bounds of UniqueHash.
    std::optional<QZHash> minHash;
    std::optional<QZHash> maxHash;
    // The builder's text of the last run, written by the catalog's search functions.
    std::string lastQuery;

protected:
    CopyAssert copyAssert = CopyAssert::Cleared;
    const QZPersistableObjectTypeEntry* typeEntry;
    SourceLocation location;
    std::chrono::steady_clock::time_point createdAt;
};
