// QZCatalogMediaContainerSearcher: the name and flag conditions shared by the container searchers.
#include "QZCatalogMediaContainerSearcher.h"

#include "QZSQLSELECTQueryBuilder.h"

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
