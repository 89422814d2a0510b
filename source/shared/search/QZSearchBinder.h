// QZSearchBinder: the abstract node of a search binder tree. Holds the bind types that join the binder's own
// conditions and join it to its parent, a name and a tag, the bind actions to run for record kinds, and the
// offsets of the bind fields bound for the current record kind; the concrete binder supplies the field block
// and the children.
#pragma once

#include "QZBindFieldBase.h"
#include "QZVirtualBindField.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QZCatalog;
class QZCatalogSearcher;
class QZFTSBindField;
class QZSQLSELECTQueryBuilder;
class QZString;
struct QZPersistableObjectTypeEntry;

class QZSearchBinder {
public:
    enum class BindType : int32_t { And = 0, Or = 1, Not = 2, In = 3 };
    using BindAction =
        std::function<void(const QZPersistableObjectTypeEntry* kind, QZSearchBinder& binder, QZCatalog* catalog)>;

    // Every field unbound, no values, no flags, the record kind the resource kind (so any real kind binds anew).
    QZSearchBinder(BindType external, BindType internal, std::string alias);
    QZSearchBinder(const QZSearchBinder&) = default;
    QZSearchBinder& operator=(const QZSearchBinder&) = default;
    virtual ~QZSearchBinder() = default;

    // Binds every field of `kind` in its fixed order (bindField appends each offset).
    virtual void bindToFieldsInternal(const QZPersistableObjectTypeEntry* kind) = 0;
    // The address of the field block's start marker and the address just past its last field.
    virtual std::pair<const char*, const char*> getFieldsRange() const = 0;
    virtual void forEachChild(const std::function<void(QZSearchBinder&)>& function) = 0;
    virtual void forEachChild(const std::function<void(const QZSearchBinder&)>& function) const = 0;

    // Binds an ordinary or full-text field for `kind`: record kind, field and index name `name` (a literal),
    // keyword token; ORs `modifiers` into the field's flags and appends the field's offset to the bound list.
    void bindField(const QZPersistableObjectTypeEntry* kind, const char* name, QZBindFieldBase& field, int32_t token,
                   const QZBindingModifiers& modifiers);
    // Binds a virtual field: its name and keyword token; record kind and index name stay as they are.
    template <typename T>
    void bindField(const char* name, QZVirtualBindField<T>& field, int32_t token, const QZBindingModifiers& modifiers) {
        bindVirtualField(name, field, token, modifiers);
    }
    // When `kind` is not the current record kind: empties the bound list and binds the fields of `kind`.
    // Sets the current record kind in every case. Values and flags already held stay.
    void bindToFields(const QZPersistableObjectTypeEntry* kind);
    const QZPersistableObjectTypeEntry* getObjectType() const { return objectType_; }

    // The field's address minus this binder's address; the same in every copy. A field outside the field block
    // is a programming error and stops the program.
    int64_t getFieldOffset(const QZBindFieldBase& field) const;
    QZBindFieldBase& getFieldFromOffset(int64_t offset);
    const QZBindFieldBase& getFieldFromOffset(int64_t offset) const;
    // The field at `offset` when it is a QZBindField<T> (or derived from one); null otherwise.
    template <typename T> QZBindField<T>* getBindFieldFromOffset(int64_t offset) {
        return dynamic_cast<QZBindField<T>*>(&getFieldFromOffset(offset));
    }
    // The fields bound for the current record kind, in bind order.
    std::vector<QZBindFieldBase*> getBoundFields();
    std::vector<const QZBindFieldBase*> getBoundFields() const;

    // Appends an action to run when the binder meets a record of `kind`.
    void addBindAction(const QZPersistableObjectTypeEntry* kind, BindAction action);
    const std::vector<std::pair<const QZPersistableObjectTypeEntry*, BindAction>>& getBindActions() const {
        return bindActions_;
    }

    std::string getBinderName() const { return binderName_; }
    void setBinderName(std::string name) { binderName_ = std::move(name); }
    std::string getTag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getAlias() const { return alias_; }
    void setIsExplicitSubquery(bool explicitSubquery) { isExplicitSubquery_ = explicitSubquery; }
    bool getIsExplicitSubquery() const { return isExplicitSubquery_; }
    BindType getExternalBindType() const { return externalBindType_; }
    BindType getInternalBindType() const { return internalBindType_; }
    void setInRangeEnd(bool inRangeEnd) { inRangeEnd_ = inRangeEnd; }
    bool getInRangeEnd() const { return inRangeEnd_; }
    void setSearchParsed(bool parsed) { searchParsed_ = parsed; }
    bool getSearchParsed() const { return searchParsed_; }
    void setSearchStringBehavior(int32_t behavior) { searchStringBehavior_ = behavior; }
    int32_t getSearchStringBehavior() const { return searchStringBehavior_; }
    void setReturnNothing(bool returnNothing) { returnNothing_ = returnNothing; }
    bool getReturnNothing() const { return returnNothing_; }

    // `prefix`, the bind type's word ("AND", "OR", "NOT", "IN"; "AND" for In when `sqlWord`), then `suffix`;
    // for a value outside the enumeration only `prefix` and `suffix`.
    static std::string BindTypeToString(BindType type, bool sqlWord, const std::string& prefix,
                                        const std::string& suffix);

    // Calls `function` on every descendant (not this binder): the last child first, every binder before its own
    // descendants. The function must not add or remove binders.
    void forEachDescendent(const std::function<void(QZSearchBinder&)>& function);

    // No bound field of this binder and of any descendant is non-empty.
    bool empty() const;
    // As empty(), but fields holding loose terms do not count.
    bool emptyExceptLooseFields() const;
    // The first non-empty, non-loose bound field is a category field; when there is none, whether any child
    // has categories.
    bool hasCategories() const;
    // True when every binder that constrains anything constrains exactly one field and that is a category field;
    // false when some binder constrains another field or two fields; no value when nothing is constrained.
    std::optional<bool> hasCategoriesAndOnlyCategories() const;

    // ---- Query assembly (QZSearchBinderQuery.cpp) ----

    // Binds the tree for the searcher's record kind, runs its bind actions and ANDs the tree's WHERE text, in
    // parentheses, into `builder`; an empty text adds nothing. Index hints go to `searcher`. `catalog` may be
    // null: full-text fields then match nothing.
    void buildQuery(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // Binds this binder for `kind` and runs the bind actions of `kind` (or a kind it derives from) in the order
    // added, stopping when one marks the binder as returning nothing; then does the same for each child.
    void bindToCatalog(QZCatalog* catalog, const QZPersistableObjectTypeEntry* kind);
    // The WHERE text of this binder and its descendants (without the word WHERE), every value bound to
    // `builder`; empty when nothing is constrained.
    std::string getWhereClauses(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // The clauses of one bound field; gives the searcher the field's index hint at `priority`.
    std::vector<std::string> buildQueryAndIndex(QZCatalogSearcher& searcher, QZSQLSELECTQueryBuilder& builder,
                                                const QZBindFieldBase& field, int priority);
    // Adds, for `kind`, the action that matches `field` (a field of this binder) through its full-text table and
    // turns what it finds into a constraint on the binder's id field.
    void addFTSBindAction(const QZPersistableObjectTypeEntry* kind, QZFTSBindField& field);
    // Whether `value` can be sent to a full-text MATCH: without wildcards always; with them only when it holds
    // no "_" and "%" at most as its last character.
    static bool canBeParsedByMATCH(const QZString& value, const QZBindingModifiers& modifiers);

private:
    void bindVirtualField(const char* name, QZBindFieldBase& field, int32_t token, const QZBindingModifiers& modifiers);
    // Stops the program unless `address` lies strictly inside the field block.
    void checkFieldAddress(const char* ptrBindField) const;

    std::vector<std::pair<const QZPersistableObjectTypeEntry*, BindAction>> bindActions_;
    std::vector<int64_t> boundFieldOffsets_; // offsets, so that a copied binder's list holds for the copy
    bool inRangeEnd_ = false;
    bool searchParsed_ = false;
    const QZPersistableObjectTypeEntry* objectType_;
    std::string binderName_;
    std::string tag_;
    BindType internalBindType_;
    BindType externalBindType_;
    bool isExplicitSubquery_ = false;
    std::string alias_;
    int32_t searchStringBehavior_ = 0;
    bool returnNothing_ = false;
};
