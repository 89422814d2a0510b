// QZCatalogImportableResourceSearcher: the import-session conditions.
#include "QZCatalogImportableResourceSearcher.h"

#include "QZCatalogMediaSearcher.h"
#include "QZCatalogSearchBinder.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <limits>

namespace {

using BindType = QZSearchBinder::BindType;

constexpr int32_t kContainerFilterBehavior = 1024;

// Copies the category fields of `source` that carry a condition onto `target`: with `positive` those in effect
// positive (the field's own negation equals the node's), else those in effect negative. EffectiveCategories is
// derived from Categories and stays behind.
void projectCategories(const QZCatalogSearchBinder& source, QZCatalogSearchBinder& target, bool negated,
                       bool positive) {
    for (const QZBindFieldBase* field : source.getBoundFields()) {
        const char* name = field->getFieldName();
        if (!name || field->empty() || (std::string(name) != "Virtual Categories" && std::string(name) != "Categories"))
            continue;
        if ((field->modifiers().Not == negated) == positive)
            target.getFieldFromOffset(source.getFieldOffset(*field)).copyFromInternal(*field);
    }
}

// A copy of `binder` bound for `kind`, so that its category fields are listed whatever kind it was bound for.
QZCatalogSearchBinder boundCopy(const QZCatalogSearchBinder& binder, const QZPersistableObjectTypeEntry* kind) {
    QZCatalogSearchBinder copy(binder);
    copy.bindToFieldsRecursive(kind);
    return copy;
}

} // namespace

void QZCatalogImportableResourceSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!importSessionSource.empty())
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE Source = " +
                            builder.bind(importSessionSource) + ")");
    if (importDevice != QZDeviceId::Empty)
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE DeviceId = " +
                            builder.bind(importDevice) + ")");
    if (!importDateTime.empty()) {
        // The second that starts at the instant; an instant at either end of the range matches only itself.
        const int64_t start = importDateTime.time;
        constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
        constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
        const int64_t end = start == kMin || start == kMax ? start : (start > kMax - 1000 ? kMax : start + 1000);
        const std::string from = builder.bind(static_cast<long long>(start));
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE StartDateTime >= " +
                            from + " AND StartDateTime <= " + builder.bind(static_cast<long long>(end)) + ")");
    }
    if (!importSessionHash.empty())
        builder.addWhereAND("OBJ.ImportSessionHash = " + builder.bind(importSessionHash));
    QZCatalogSearcher::buildQuery(builder, catalog);
}

bool QZCatalogImportableResourceSearcher::addContainerFilter(QZCatalog* catalog, std::set<QZHash>& containers,
                                                             bool expand, QZCatalogMediaSearcher* mediaSearcher) {
    if (!containerBinder)
        return false;
    const QZPersistableObjectTypeEntry* kind = getTypeBase();
    const QZCatalogSearchBinder source = boundCopy(*containerBinder, kind);
    if (!source.hasCategories())
        return false;

    // The included containers count only when the media search is made of category conditions alone.
    bool addIncluded = true;
    if (mediaSearcher && mediaSearcher->binder) {
        const std::optional<bool> onlyCategories =
            boundCopy(*mediaSearcher->binder, mediaSearcher->getTypeBase()).hasCategoriesAndOnlyCategories();
        addIncluded = onlyCategories.value_or(false);
    }

    auto included = std::make_shared<QZCatalogSearchBinder>("addContainerFilter");
    if (addIncluded) {
        source.recursiveProjection(
            *included,
            [](const QZCatalogSearchBinder& from, QZCatalogSearchBinder& to, bool negated) {
                projectCategories(from, to, negated, true);
            },
            false);
        included->bindToFieldsRecursive(kind);
        included->setSearchStringBehavior(kContainerFilterBehavior);
    }

    // The negative conditions keep their own negation below a NOT node: the binder finds the records that carry
    // an excluded category.
    auto excluded = std::make_shared<QZCatalogSearchBinder>("addContainerFilter");
    QZCatalogSearchBinder* negation = excluded->push(BindType::Not, BindType::Or, "addContainerFilter");
    negation->setTag("addContainerFilter");
    source.recursiveProjection(
        *negation,
        [](const QZCatalogSearchBinder& from, QZCatalogSearchBinder& to, bool negated) {
            projectCategories(from, to, negated, false);
        },
        false);
    excluded->bindToFieldsRecursive(kind);
    excluded->setSearchStringBehavior(kContainerFilterBehavior);

    addContainerFilterHelper(catalog, addIncluded, included, excluded, containers, expand);
    return true;
}

void QZCatalogImportableResourceSearcher::addContainerFilterHelper(QZCatalog*, bool,
                                                                   std::shared_ptr<QZCatalogSearchBinder>,
                                                                   std::shared_ptr<QZCatalogSearchBinder>,
                                                                   std::set<QZHash>&, bool) {}
