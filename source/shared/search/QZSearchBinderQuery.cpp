// QZSearchBinder: query assembly. Binds the tree for a record kind, runs the bind actions (field sub-queries and
// the full-text rewrite), writes the WHERE text of the tree with every value bound, and gives the searcher its
// index hints.
#include "QZSearchBinder.h"

#include "QZCatalog.h"
#include "QZCatalogSearcher.h"
#include "QZFTSBindField.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZStringUtilDisplay.h"
#include "QZValueBinder.h"

#include <cstring>

namespace {

std::string sqlWord(QZSearchBinder::BindType type) {
    return QZSearchBinder::BindTypeToString(type, true, "", "");
}

// The full-text rewrite of the field at `offset` of `binder`, for record kind `kind`.
void matchFullText(int64_t offset, const QZPersistableObjectTypeEntry* kind, QZSearchBinder& binder,
                   QZCatalog* catalog) {
    auto* field = dynamic_cast<QZFTSBindField*>(&binder.getFieldFromOffset(offset));
    if (!field || field->getObjectType() != kind)
        return;
    const QZBindingModifiers m = field->modifiers();
    const std::string joiner = m.MustMatchAllValues ? " AND " : " OR ";
    const bool separateExactTable = std::strcmp(field->getExactTable(), field->getTable()) != 0;
    QZSQLSELECTQueryBuilder builder("RowId", m.Equals ? field->getExactTable() : field->getTable(), false, false);
    const std::string column = field->getColumn();

    std::string condition;
    if (m.GTE && m.LTE) {
        if (field->values.size() != 2)
            return;
        condition =
            column + " BETWEEN " + builder.bind(field->values.front()) + " AND " + builder.bind(field->values.back());
    } else if (m.GT || m.LT || m.GTE || m.LTE || m.Fuzzy || m.WildCardAll || m.Not || m.BitWise || m.MaskedValue ||
               (m.Equals && !separateExactTable)) {
        return;
    }
    // A double quote would end the value's phrase inside the MATCH text and let the value add operators of its
    // own, so such a value always stays with the ordinary condition on its column.
    for (const QZString& value : field->values) {
        if (value.translate().find('"') != std::string::npos)
            return;
        if (!(m.Equals && separateExactTable) && !QZSearchBinder::canBeParsedByMATCH(value, m))
            return;
    }
    if (condition.empty()) {
        std::string text;
        for (const QZString& value : field->values)
            text += (text.empty() ? "\"" : joiner + "\"") + value.translate() + "\"";
        const std::string match =
            QZStringUtil::replaceUnescaped(QZString(std::move(text)), {'%', '?'}, {'*', '_'}, nullptr).translate();
        if (match.empty())
            return;
        condition = column + " MATCH " + builder.bind(match);
    }
    builder.addWhereAND(condition);

    vector_set<long long> ids;
    if (catalog)
        ids = catalog->searchResourcesVectorSet<long long>(builder, "DISTINCT OBJ.Id AS Id", "",
                                                           pplx::cancellation_token::none());
    if (ids.empty()) {
        field->modifiers().ReturnNothing = true;
        return;
    }
    if (auto* idField = binder.getBindFieldFromOffset<long long>(field->getIdFieldOffset())) {
        QZBindingModifiers equals;
        equals.Equals = true;
        idField->constrain(std::vector<long long>(ids.begin(), ids.end()), equals);
        field->clear();
    }
}

} // namespace

void QZSearchBinder::buildQuery(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    bindToCatalog(catalog, searcher.getTypeBase());
    const std::string where = getWhereClauses(searcher, builder, catalog);
    if (!where.empty())
        builder.addWhereAND("(" + where + ")");
}

void QZSearchBinder::bindToCatalog(QZCatalog* catalog, const QZPersistableObjectTypeEntry* kind) {
    bindToFields(kind);
    for (const auto& [actionKind, action] : bindActions_) {
        if (!kind->isKindOf.contains(actionKind->kindCode))
            continue;
        action(kind, *this, catalog);
        if (returnNothing_)
            return;
    }
    forEachChild([catalog, kind](QZSearchBinder& child) { child.bindToCatalog(catalog, kind); });
}

std::string QZSearchBinder::getWhereClauses(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder,
                                            QZCatalog* catalog) {
    if (returnNothing_)
        return "1=0 /*" + alias_ + "*/ ";
    // The clauses of this call only: each call binds its values anew into the builder it is given.
    std::vector<std::string> clauses;
    for (const QZBindFieldBase* field : getBoundFields()) {
        if (field->empty() || field->isVirtual())
            continue;
        for (std::string& clause : buildQueryAndIndex(searcher, builder, *field, 0))
            clauses.push_back(std::move(clause));
    }
    std::string text;
    for (const std::string& clause : clauses) {
        if (clause.empty())
            continue;
        if (!text.empty())
            text.append(" ").append(sqlWord(internalBindType_)).append(" ");
        text.append("(").append(clause).append(")");
    }
    forEachChild([&](QZSearchBinder& child) {
        const std::string childText = child.getWhereClauses(searcher, builder, catalog);
        if (childText.empty())
            return;
        const bool negated = child.getExternalBindType() == BindType::Not;
        if (text.empty())
            text += negated ? " NOT (" : " (";
        else if (negated)
            text.append(" ").append(sqlWord(internalBindType_)).append(" NOT (");
        else
            text.append(" ").append(sqlWord(child.getExternalBindType())).append(" (");
        text.append(childText).append(")");
    });
    return text;
}

std::vector<std::string> QZSearchBinder::buildQueryAndIndex(QZCatalogSearcher& searcher,
                                                            QZSQLSELECTQueryBuilder& builder,
                                                            const QZBindFieldBase& field, int priority) {
    QZValueBinder::Result result = QZValueBinder::buildFieldQuery(field, builder);
    const QZPersistableObjectTypeEntry* kind = field.getObjectType();
    const char* name = field.getIndexFieldName();
    if (kind && kind->tableName && name) {
        switch (result.indexAbility) {
        case QZValueBinder::IndexAbility::IndexNone:
            break;
        case QZValueBinder::IndexAbility::IndexColumn:
            searcher.addIndexedField(kind->tableName, name, priority);
            break;
        case QZValueBinder::IndexAbility::IndexEmptyCheck:
            searcher.addIndexedField(kind->tableName, "ifnull(" + std::string(name) + ",'') = ''", priority);
            break;
        case QZValueBinder::IndexAbility::IndexColumnPreferred:
            searcher.addIndexedField(kind->tableName, name, priority + 100);
            break;
        }
    }
    return std::move(result.clauses);
}

void QZSearchBinder::addFTSBindAction(const QZPersistableObjectTypeEntry* kind, QZFTSBindField& field) {
    const int64_t offset = getFieldOffset(field);
    addBindAction(kind, [offset](const QZPersistableObjectTypeEntry* boundKind, QZSearchBinder& binder,
                                 QZCatalog* catalog) { matchFullText(offset, boundKind, binder, catalog); });
}

bool QZSearchBinder::canBeParsedByMATCH(const QZString& value, const QZBindingModifiers& modifiers) {
    if (!modifiers.HasAnyWildcards)
        return true;
    const std::string text = value.translate();
    if (text.empty())
        return true;
    const size_t percent = text.find('%');
    return text.find('_') == std::string::npos && (percent == std::string::npos || percent == text.size() - 1);
}
