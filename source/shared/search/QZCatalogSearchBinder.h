// QZCatalogSearchBinder: the catalog's search binder: a node of the binder tree with the catalog's field block.
// The tree is built by the search visitor, one child per sub-expression; children are held by pointer, so a
// binder keeps its address however many siblings are pushed after it.
#pragma once

#include "QZCatalogSearchBinderFields.h"
#include "QZSearchBinder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QZCatalogSearchBinder : public QZSearchBinder, public QZCatalogSearchBinderFields {
public:
    using Projection =
        std::function<void(const QZCatalogSearchBinder& source, QZCatalogSearchBinder& target, bool negated)>;

    // Every field unbound and empty, no children, no parent.
    QZCatalogSearchBinder(BindType external, BindType internal, std::string alias);
    // Both bind types And.
    explicit QZCatalogSearchBinder(std::string alias);
    // A deep copy: the children are copied and their parent links point into the copy; the copy's own parent
    // link is the original's.
    QZCatalogSearchBinder(const QZCatalogSearchBinder& other);
    QZCatalogSearchBinder& operator=(const QZCatalogSearchBinder& other);
    ~QZCatalogSearchBinder() override = default;

    // Binds the fields of `kind`: the virtual fields, the loose-term fields, "UniqueHash" and "Id" for every
    // kind, then the columns of the first of media, folder or album, party, event, place, import session,
    // machine-learning helper and face rectangle that `kind` is a kind of.
    void bindToFieldsInternal(const QZPersistableObjectTypeEntry* kind) override;
    std::pair<const char*, const char*> getFieldsRange() const override;
    void forEachChild(const std::function<void(QZSearchBinder&)>& function) override;
    void forEachChild(const std::function<void(const QZSearchBinder&)>& function) const override;
    void forEachCatalogChild(const std::function<void(QZCatalogSearchBinder&)>& function);
    void forEachCatalogChild(const std::function<void(const QZCatalogSearchBinder&)>& function) const;
    // Calls `function` on every descendant and then on this binder: the last child first, every binder before
    // its own descendants. The function must not add or remove binders.
    void forThisAndEachCatalogDescendent(const std::function<void(QZCatalogSearchBinder&)>& function);
    void forThisAndEachCatalogDescendent(const std::function<void(const QZCatalogSearchBinder&)>& function) const;
    // bindToFields(kind) on this binder and every descendant.
    void bindToFieldsRecursive(const QZPersistableObjectTypeEntry* kind);

    // Appends a new child with these bind types and alias and returns it; earlier children keep their address.
    QZCatalogSearchBinder* push(BindType external, BindType internal, std::string alias);
    // The parent (null at the root).
    QZCatalogSearchBinder* pop();
    QZCatalogSearchBinder* getParent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    QZCatalogSearchBinder& child(size_t index) { return *children_.at(index); }
    const QZCatalogSearchBinder& child(size_t index) const { return *children_.at(index); }

    // The first binder in walk order carrying `tag`; when none does, a new child of this binder with that tag.
    QZCatalogSearchBinder* getOrCreateSubBinderByTag(const std::string& tag, BindType external, BindType internal,
                                                     std::string alias);
    // The first binder in walk order carrying the binder name `name`, or null.
    QZCatalogSearchBinder* getSubBinderByName(const std::string& name);
    // Whether a direct child carries `tag`.
    bool childContainsTag(const std::string& tag) const;
    // Points every child's parent link at its binder, through the whole tree.
    void fixParentPointersRecursive();
    // Calls `function` with this binder and `target`, then for each child C pushes onto `target` a child with C's
    // bind types and the alias of C followed by " - copy" and projects C onto it; `negated` flips below a NOT
    // child.
    void recursiveProjection(QZCatalogSearchBinder& target, const Projection& function, bool negated) const;
    // Whether an odd number of binders from this one up to the root are NOT binders (external bind type).
    bool isNegatedBindChain() const;

private:
    QZCatalogSearchBinder* parent_ = nullptr;
    std::vector<std::unique_ptr<QZCatalogSearchBinder>> children_;
};
