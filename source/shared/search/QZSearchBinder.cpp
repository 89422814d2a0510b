// QZSearchBinder: binding fields for a record kind, field offsets, bind types and the emptiness and category
// tests of a binder tree.
#include "QZSearchBinder.h"

#include "QZAssert.h"
#include "QZPersistableObjectTypes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace {

// The kind the fields of a new binder count as bound for: the resource kind, which no query is about.
constexpr QZKindCode kResourceKindCode = 0;

bool isCategoryField(const QZBindFieldBase& field) {
    static constexpr std::array<std::string_view, 3> kCategoryFields{"Virtual Categories", "EffectiveCategories",
                                                                     "Categories"};
    const char* name = field.getFieldName();
    return name && std::find(kCategoryFields.begin(), kCategoryFields.end(), name) != kCategoryFields.end();
}

} // namespace

QZSearchBinder::QZSearchBinder(BindType external, BindType internal, std::string alias)
    : objectType_(&PersistableObjectTypeArray[kResourceKindCode]), internalBindType_(internal),
      externalBindType_(external), alias_(std::move(alias)) {}

void QZSearchBinder::bindField(const QZPersistableObjectTypeEntry* kind, const char* name, QZBindFieldBase& field,
                               int32_t token, const QZBindingModifiers& modifiers) {
    field.objectType_ = kind;
    field.fieldName_ = name;
    field.indexFieldName_ = name;
    field.keywordToken_ = token;
    field.mergeModifiers(modifiers);
    boundFieldOffsets_.push_back(getFieldOffset(field));
}

void QZSearchBinder::bindVirtualField(const char* name, QZBindFieldBase& field, int32_t token,
                                      const QZBindingModifiers& modifiers) {
    field.fieldName_ = name;
    field.keywordToken_ = token;
    field.mergeModifiers(modifiers);
    boundFieldOffsets_.push_back(getFieldOffset(field));
}

void QZSearchBinder::bindToFields(const QZPersistableObjectTypeEntry* kind) {
    if (kind != objectType_) {
        boundFieldOffsets_.clear();
        bindToFieldsInternal(kind);
    }
    objectType_ = kind;
}

void QZSearchBinder::checkFieldAddress(const char* ptrBindField) const {
    // The names spell the texts of the bug-check reports.
    const auto [ptrFieldsStart, ptrFieldsEnd] = getFieldsRange();
    rel_assert(ptrBindField > ptrFieldsStart);
    rel_assert(ptrBindField < ptrFieldsEnd);
    // The bug check returns; a field outside the block would be read out of bounds, so the program stops here.
    if (!(ptrBindField > ptrFieldsStart && ptrBindField < ptrFieldsEnd))
        std::abort();
}

int64_t QZSearchBinder::getFieldOffset(const QZBindFieldBase& field) const {
    const char* address = reinterpret_cast<const char*>(&field);
    checkFieldAddress(address);
    return address - reinterpret_cast<const char*>(this);
}

QZBindFieldBase& QZSearchBinder::getFieldFromOffset(int64_t offset) {
    return const_cast<QZBindFieldBase&>(std::as_const(*this).getFieldFromOffset(offset));
}

const QZBindFieldBase& QZSearchBinder::getFieldFromOffset(int64_t offset) const {
    const char* address = reinterpret_cast<const char*>(this) + offset;
    checkFieldAddress(address);
    return *reinterpret_cast<const QZBindFieldBase*>(address);
}

std::vector<QZBindFieldBase*> QZSearchBinder::getBoundFields() {
    std::vector<QZBindFieldBase*> fields;
    fields.reserve(boundFieldOffsets_.size());
    for (int64_t offset : boundFieldOffsets_)
        fields.push_back(&getFieldFromOffset(offset));
    return fields;
}

std::vector<const QZBindFieldBase*> QZSearchBinder::getBoundFields() const {
    std::vector<const QZBindFieldBase*> fields;
    fields.reserve(boundFieldOffsets_.size());
    for (int64_t offset : boundFieldOffsets_)
        fields.push_back(&getFieldFromOffset(offset));
    return fields;
}

void QZSearchBinder::addBindAction(const QZPersistableObjectTypeEntry* kind, BindAction action) {
    bindActions_.emplace_back(kind, std::move(action));
}

std::string QZSearchBinder::BindTypeToString(BindType type, bool sqlWord, const std::string& prefix,
                                             const std::string& suffix) {
    const char* word = nullptr;
    switch (type) {
    case BindType::And:
        word = "AND";
        break;
    case BindType::Or:
        word = "OR";
        break;
    case BindType::Not:
        word = "NOT";
        break;
    case BindType::In:
        word = sqlWord ? "AND" : "IN";
        break;
    }
    return word ? prefix + word + suffix : prefix + suffix;
}

void QZSearchBinder::forEachDescendent(const std::function<void(QZSearchBinder&)>& function) {
    std::vector<QZSearchBinder*> stack;
    forEachChild([&stack](QZSearchBinder& child) { stack.push_back(&child); });
    std::vector<QZSearchBinder*> order;
    while (!stack.empty()) {
        QZSearchBinder* binder = stack.back();
        stack.pop_back();
        binder->forEachChild([&stack](QZSearchBinder& child) { stack.push_back(&child); });
        order.push_back(binder);
    }
    for (QZSearchBinder* binder : order)
        function(*binder);
}

bool QZSearchBinder::empty() const {
    for (const QZBindFieldBase* field : getBoundFields())
        if (!field->empty())
            return false;
    bool result = true;
    forEachChild([&result](const QZSearchBinder& child) { result = result && child.empty(); });
    return result;
}

bool QZSearchBinder::emptyExceptLooseFields() const {
    for (const QZBindFieldBase* field : getBoundFields())
        if (!field->empty() && !field->isLooseField())
            return false;
    bool result = true;
    forEachChild([&result](const QZSearchBinder& child) { result = result && child.emptyExceptLooseFields(); });
    return result;
}

bool QZSearchBinder::hasCategories() const {
    for (const QZBindFieldBase* field : getBoundFields())
        if (!field->empty() && !field->isLooseField())
            return isCategoryField(*field);
    bool result = false;
    forEachChild([&result](const QZSearchBinder& child) { result = result || child.hasCategories(); });
    return result;
}

std::optional<bool> QZSearchBinder::hasCategoriesAndOnlyCategories() const {
    std::optional<bool> result;
    for (const QZBindFieldBase* field : getBoundFields()) {
        if (field->empty())
            continue;
        if (!isCategoryField(*field) || result.has_value())
            return false;
        result = true;
    }
    forEachChild([&result](const QZSearchBinder& child) {
        if (result == false)
            return;
        if (std::optional<bool> answer = child.hasCategoriesAndOnlyCategories())
            result = answer;
    });
    return result;
}
