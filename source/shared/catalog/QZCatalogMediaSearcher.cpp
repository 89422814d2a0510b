// QZCatalogMediaSearcher: construction, the quick-filter reset, container restrictions and the order of the query
// steps.
#include "QZCatalogMediaSearcher.h"

#include "QZFolder.h"
#include "QZMedia.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>
#include <cassert>

namespace {
// The album kind's entry in the kind table.
const QZPersistableObjectTypeEntry* albumType() {
    return &PersistableObjectTypeArray[10];
}
} // namespace

std::string QZCatalogMediaSearcher::RawCondition::bindTo(QZSQLQueryBuilder& builder) const {
    if (static_cast<size_t>(std::count(sql_.begin(), sql_.end(), '?')) != values_.size()) {
        assert(!"a raw condition needs one value per '?'");
        return "1=0";
    }
    std::string text;
    size_t next = 0;
    for (char c : sql_) {
        if (c == '?')
            text += builder.bindVariant(values_[next++]);
        else
            text += c;
    }
    return text;
}

QZCatalogMediaSearcher::QZCatalogMediaSearcher(SourceLocation where)
    : QZCatalogImportableResourceSearcher(QZMedia_Base::Type, std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogMediaSearcher::getTypeBase() const {
    return QZMedia_Base::Type;
}

void QZCatalogMediaSearcher::clear() {
    starRatings.clear();
    colorLabels.clear();
    containingFolders.clear();
    albums.clear();
    persons.clear();
    isVideo.reset();
    hasGps = false;
    flaggedOnly = false;
    unflaggedOnly = false;
}

void QZCatalogMediaSearcher::setRecursivelyUnder(const QZMediaContainer* container) {
    if (!container)
        return;
    if (container->getType()->isKindOf(QZFolder_Base::Type))
        foldersRecursive.clear();
    else if (container->getType()->isKindOf(albumType()))
        albumsRecursive.clear();
    addRecursivelyUnder(container);
}

void QZCatalogMediaSearcher::addRecursivelyUnder(const QZMediaContainer* container) {
    if (!container)
        return;
    if (container->getType()->isKindOf(QZFolder_Base::Type)) {
        const auto* folder = static_cast<const QZFolder*>(container);
        if (folder->getParentFolderHash().empty())
            rootFolder = folder->getUniqueHash();
        else
            foldersRecursive.push_back(folder->getUniqueHash());
    } else if (container->getType()->isKindOf(albumType())) {
        albumsRecursive.push_back(container->getUniqueHash());
    }
}

void QZCatalogMediaSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    buildFilesAndContainers(builder, catalog);
    buildPeopleTextAndPlaces(builder);
    buildCameraDatesAndFlags(builder, catalog);
    QZCatalogImportableResourceSearcher::buildQuery(builder, catalog);
}
