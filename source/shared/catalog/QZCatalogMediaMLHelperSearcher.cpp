// QZCatalogMediaMLHelperSearcher: the text test and the media-derived hash restriction.
#include "QZCatalogMediaMLHelperSearcher.h"

#include "QZCatalog.h"
#include "QZCatalogSearchBinder.h"
#include "QZMediaMLHelper.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Whether a field of `node` named as a text-in-photo or loose-term field carries a condition.
bool hasTextCondition(const QZCatalogSearchBinder& node) {
    static constexpr std::array<std::string_view, 4> kTextFields{
        "Virtual OCR", "OCRKeywords", "Virtual LooseTerms Included", "Virtual LooseTerms Excluded"};
    for (const QZBindFieldBase* field : node.getBoundFields()) {
        const char* name = field->getFieldName();
        if (name && !field->empty() && std::find(kTextFields.begin(), kTextFields.end(), name) != kTextFields.end())
            return true;
    }
    return false;
}

} // namespace

QZCatalogMediaMLHelperSearcher::QZCatalogMediaMLHelperSearcher(SourceLocation where)
    : QZCatalogSearcher(QZMediaMLHelper_Base::Type, std::move(where)), mediaSearcher(QZ_SOURCE_LOCATION) {}

const QZPersistableObjectTypeEntry* QZCatalogMediaMLHelperSearcher::getTypeBase() const {
    return QZMediaMLHelper_Base::Type;
}

void QZCatalogMediaMLHelperSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    bool noText = true;
    if (binder)
        static_cast<const QZCatalogSearchBinder&>(*binder).forThisAndEachCatalogDescendent(
            [&noText](const QZCatalogSearchBinder& node) { noText = noText && !hasTextCondition(node); });
    if (!noText) {
        QZCatalogMediaSearcher media(QZ_SOURCE_LOCATION);
        media.setSearchBinder(std::make_shared<QZCatalogSearchBinder>(*binder));
        std::set<QZHash> hashes;
        if (catalog)
            hashes = catalog->searchResourcesSet<QZHash>(media, "mediaMLHash(OBJ.UniqueHash)", false);
        if (hashes.empty() && binder->getExternalBindType() == QZSearchBinder::BindType::And)
            noText = true;
        else
            includedHashes = std::move(hashes);
    }
    if (noText)
        builder.addWhereAND("1=0");
    QZCatalogSearcher::buildQuery(builder, catalog);
}
