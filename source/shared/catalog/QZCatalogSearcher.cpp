// QZCatalogSearcher: copying, the lifetime trace and the base conditions every searcher appends last.
#include "QZCatalogSearcher.h"
#include "QZCatalogSearchBinder.h"

#include "QZInstrumentationCatalogSearcher.h"
#include "QZPersistableObjectTypeEntry.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSQLVariant.h"

namespace {
// From this lifetime on a searcher is traced as very slow.
constexpr int64_t kVerySlowNanoseconds = 501'000'000;
} // namespace

QZCatalogSearcher::QZCatalogSearcher(const QZPersistableObjectTypeEntry* type, SourceLocation where)
    : typeEntry(type), location(std::move(where)), createdAt(std::chrono::steady_clock::now()) {}

QZCatalogSearcher::QZCatalogSearcher(const QZCatalogSearcher& other)
    : binder(other.binder), fillInplace(other.fillInplace), containerBinder(other.containerBinder),
      queryAllowed(other.queryAllowed), join(other.join), groupBy(other.groupBy),
      cancellationToken(other.cancellationToken), indexHints(other.indexHints), noRowsHaving(other.noRowsHaving),
      noRowsWhere(other.noRowsWhere), optimizeIndexes(other.optimizeIndexes), matchAnyText(other.matchAnyText),
      keywordsMatchAny(other.keywordsMatchAny), idList(other.idList), includedIds(other.includedIds),
      excludedIds(other.excludedIds), includedHashes(other.includedHashes), excludedHashes(other.excludedHashes),
      rowLimit(other.rowLimit), distinct(other.distinct), allowEmptySearch(other.allowEmptySearch),
      minHash(other.minHash), maxHash(other.maxHash), lastQuery(other.lastQuery), copyAssert(CopyAssert::Cleared),
      typeEntry(other.typeEntry), location(other.location), createdAt(other.createdAt) {}

QZCatalogSearcher& QZCatalogSearcher::operator=(const QZCatalogSearcher& other) {
    if (this == &other)
        return *this;
    const CopyAssert own = copyAssert;
    binder = other.binder;
    fillInplace = other.fillInplace;
    containerBinder = other.containerBinder;
    queryAllowed = other.queryAllowed;
    join = other.join;
    groupBy = other.groupBy;
    cancellationToken = other.cancellationToken;
    indexHints = other.indexHints;
    noRowsHaving = other.noRowsHaving;
    noRowsWhere = other.noRowsWhere;
    optimizeIndexes = other.optimizeIndexes;
    matchAnyText = other.matchAnyText;
    keywordsMatchAny = other.keywordsMatchAny;
    idList = other.idList;
    includedIds = other.includedIds;
    excludedIds = other.excludedIds;
    includedHashes = other.includedHashes;
    excludedHashes = other.excludedHashes;
    rowLimit = other.rowLimit;
    distinct = other.distinct;
    allowEmptySearch = other.allowEmptySearch;
    minHash = other.minHash;
    maxHash = other.maxHash;
    lastQuery = other.lastQuery;
    typeEntry = other.typeEntry;
    location = other.location;
    createdAt = other.createdAt;
    copyAssert = own;
    return *this;
}

QZCatalogSearcher::~QZCatalogSearcher() {
    const int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - createdAt).count();
    const int64_t milliseconds = nanoseconds / 1'000'000;
    const InternedStringParam name(StringParam("QZCatalogSearcher"));
    QZInstrumentation::CatalogSearcher::SearcherDone(milliseconds, name, location);
    if (nanoseconds >= kVerySlowNanoseconds)
        QZInstrumentation::CatalogSearcher::VerySlowSearcherDone(milliseconds, name, location);
}

std::string QZCatalogSearcher::getTypeName() const {
    return std::string(getTypeBase()->tableName) + " AS OBJ ";
}

void QZCatalogSearcher::setSearchBinder(std::shared_ptr<QZCatalogSearchBinder> newBinder) {
    binder = std::move(newBinder);
}

void QZCatalogSearcher::setSearchBinderFillInplace(std::shared_ptr<QZCatalogSearchBinder> newBinder) {
    setSearchBinder(std::move(newBinder));
    fillInplace = true;
    copyAssert = CopyAssert::Set;
}

void QZCatalogSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    static_cast<void>(catalog);
    builder.setCancellationToken(cancellationToken);
    if (noRowsHaving)
        builder.addHavingAND("1=0");
    if (noRowsWhere)
        builder.addWhereAND("1=0");
    if (binder) {
        // The binder writes its own conditions; a copy does unless fillInplace, kept alive by the builder.
        // integration: if unfilled, QZSearchStringEngine::parseTo("__binder:CatalogSearcher", *binder, flags)
        if (fillInplace) {
            binder->buildQuery(*this, builder, catalog);
        } else {
            auto copy = std::make_shared<QZCatalogSearchBinder>(*binder);
            copy->buildQuery(*this, builder, catalog);
            builder.addDestructAction([copy] {});
        }
    }
    if (!includedIds.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.Id", true, includedIds));
    if (!excludedIds.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.Id", false, excludedIds));
    if (!idList.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.Id", true, idList));
    if (!includedHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.UniqueHash", true, includedHashes));
    if (!excludedHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.UniqueHash", false, excludedHashes));
    if (minHash)
        builder.addWhereAND("UniqueHash >= " + builder.bindVariant(QZSQLVariant::hash(*minHash)));
    if (maxHash)
        builder.addWhereAND("UniqueHash <= " + builder.bindVariant(QZSQLVariant::hash(*maxHash)));
    if (!join.empty())
        builder.addJoin(join);
    if (!groupBy.empty())
        builder.addGroupBy(groupBy);
    if (rowLimit != -1)
        builder.setRowLimit(static_cast<unsigned int>(rowLimit < 0 ? 0 : rowLimit));
}
