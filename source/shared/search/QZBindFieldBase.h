// QZBindFieldBase: the base of every bind field of a search binder: which keyword names the field in a search
// string, what it stands for in SQL (a column of the record kind's table, a whole SQL expression, or a label
// for a virtual field), the index-hint name, the binding modifiers and whether it holds loose terms.
#pragma once

#include "QZBindingModifiers.h"

#include <cstdint>
#include <string>

struct QZPersistableObjectTypeEntry;

class QZBindFieldBase {
public:
    // keywordToken values that name no keyword.
    static constexpr int32_t kNoKeyword = -1;
    static constexpr int32_t kLooseTerms = -2;

    QZBindFieldBase() = default;
    QZBindFieldBase(const QZBindFieldBase&) = default;
    QZBindFieldBase& operator=(const QZBindFieldBase&) = default;
    virtual ~QZBindFieldBase() = default;

    // Takes over the values and modifiers of `other` when it is a field of the same value type; else nothing.
    virtual void copyFromInternal(const QZBindFieldBase& other) = 0;
    // Removes every value and clears every flag.
    virtual void clear() = 0;
    // No values and none of Not, Equals, ReturnNothing and WildCardAll set.
    virtual bool empty() const = 0;
    // A field that a query action reads and that produces no SQL itself.
    virtual bool isVirtual() const { return false; }

    // A copy of the flags; the second form gives them for changing in place.
    QZBindingModifiers modifiers() const { return modifiers_; }
    QZBindingModifiers& modifiers() { return modifiers_; }
    // ORs `other` into the flags.
    void mergeModifiers(const QZBindingModifiers& other) { modifiers_ = QZBindingModifiers::merge(modifiers_, other); }

    void setLooseField(bool loose) { looseField_ = loose; }
    bool isLooseField() const { return looseField_; }
    // `name` must outlive the field (a literal).
    void setIndexFieldName(const char* name) { indexFieldName_ = name; }
    const char* getIndexFieldName() const { return indexFieldName_; }
    // Marks the field name as a whole SQL expression, used unchanged.
    void setIsSqlExpression(bool expression) { isSqlExpression_ = expression; }
    bool isSqlExpression() const { return isSqlExpression_; }
    // The bound name (a column, an SQL expression or a virtual label); null while unbound.
    const char* getFieldName() const { return fieldName_; }
    // The field name unchanged for an SQL expression, else "OBJ." and the field name; empty while unbound.
    std::string getFieldQueryName() const;
    // The lexer token type of the keyword written back for this field, kNoKeyword or kLooseTerms.
    int32_t getKeywordToken() const { return keywordToken_; }
    // The record kind the field was last bound for; null for virtual fields and unbound ones.
    const QZPersistableObjectTypeEntry* getObjectType() const { return objectType_; }

private:
    friend class QZSearchBinder;

    int32_t keywordToken_ = kNoKeyword;
    const QZPersistableObjectTypeEntry* objectType_ = nullptr;
    const char* fieldName_ = nullptr;
    const char* indexFieldName_ = nullptr;
    QZBindingModifiers modifiers_;
    bool looseField_ = false;
    bool isSqlExpression_ = false;
};
