// QZCatalogMediaContainerSearcher: the name and flag conditions shared by the container searchers.
#include "QZCatalogMediaContainerSearcher.h"

#include "QZCatalog.h"
#include "QZCatalogContainerTree.h"
#include "QZCatalogSearchBinder.h"
#include "QZSQLSELECTQueryBuilder.h"

namespace {

// A searcher of every record of one kind, with the base searcher's filters only.
class KindSearcher : public QZCatalogSearcher {
public:
    KindSearcher(const QZPersistableObjectTypeEntry* kind, std::shared_ptr<QZCatalogSearchBinder> binder)
        : QZCatalogSearcher(kind, QZ_SOURCE_LOCATION), kind_(kind) {
        setSearchBinder(std::move(binder));
    }
    const QZPersistableObjectTypeEntry* getTypeBase() const override { return kind_; }

private:
    const QZPersistableObjectTypeEntry* kind_;
};

} // namespace

QZCatalogMediaContainerSearcher::QZCatalogMediaContainerSearcher(const QZPersistableObjectTypeEntry* type,
                                                                 SourceLocation where)
    : QZCatalogImportableResourceSearcher(type, std::move(where)), mediaSearcher(QZ_SOURCE_LOCATION) {}

void QZCatalogMediaContainerSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!name.empty())
        builder.addWhereAND("OBJ.Name = " + builder.bind(name));
    if (!nameNoCase.empty())
        builder.addWhereAND("OBJ.Name COLLATE NOCASE = " + builder.bind(nameNoCase));
    if (!nameContainsAny.empty())
        builder.addWhereOR("OBJ.Name LIKE " + builder.bind("%" + nameContainsAny + "%"));
    if (!nameContains.empty())
        builder.addWhereAND("OBJ.Name LIKE " + builder.bind("%" + nameContains + "%"));
    if (recursiveChildMedia)
        builder.addWhereAND(std::string("OBJ.RecursiveChildMedia") + (*recursiveChildMedia ? ">0" : "=0"));
    if (fsPathChanged)
        builder.addWhereAND("OBJ.FSPathChanged = " + builder.bind(int32_t(*fsPathChanged ? 1 : 0)));
    QZCatalogImportableResourceSearcher::buildQuery(builder, catalog);
}

void QZCatalogMediaContainerSearcher::addContainerFilterHelper(QZCatalog* catalog, bool addIncluded,
                                                               std::shared_ptr<QZCatalogSearchBinder> included,
                                                               std::shared_ptr<QZCatalogSearchBinder> excluded,
                                                               std::set<QZHash>& containers, bool expand) {
    if (!catalog)
        return;
    const QZPersistableObjectTypeEntry* kind = getTypeBase();
    if (addIncluded && included) {
        KindSearcher searcher(kind, std::move(included));
        for (const QZHash& hash :
             catalog->searchResourcesVector<QZHash>(searcher, "OBJ.UniqueHash", pplx::cancellation_token::none()))
            containers.insert(hash);
    }
    // Folders and albums widen to their trees; events do not.
    const std::string parentColumn = QZCatalog::getContainerParentColumnName(kind);
    if (expand && (parentColumn == "ParentFolderHash" || parentColumn == "ParentAlbumHash"))
        QZCatalogContainerTree::expand(catalog, kind->tableName, parentColumn.c_str(), containers);
    if (excluded && excluded->hasCategories()) {
        KindSearcher searcher(kind, std::move(excluded));
        for (const QZHash& hash : catalog->searchResourcesSet<QZHash>(searcher, "OBJ.UniqueHash", false))
            containers.erase(hash);
    }
}

void QZCatalogMediaContainerSearcher::addCategoryContainerCondition(QZSQLSELECTQueryBuilder& builder,
                                                                    QZCatalog* catalog) {
    if (addContainerFilter(catalog, containerHashes, true, nullptr))
        builder.addWhereAND(builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
}

void QZCatalogMediaContainerSearcher::addContainerHashesOrNone(QZSQLSELECTQueryBuilder& builder) {
    builder.addWhereAND(containerHashes.empty() ? std::string("1=0")
                                                : builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
}

void QZCatalogMediaContainerSearcher::addContainerHashesAlternative(QZSQLSELECTQueryBuilder& builder) {
    builder.addWhereORLast(builder.bindCollection("OBJ.UniqueHash", true, containerHashes));
}
