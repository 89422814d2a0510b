// QZResourceReferenceBase: the value of a reference field: the hash of the record it points to, with that record's
// kind and a cached row id. Setting a different hash marks the owner's field modified.
#pragma once

#include "QZHash.h"

#include <cstdint>
#include <memory>

class QZCatalog;
class QZPersistableObject;
class QZResource;
struct QZPersistableObjectTypeEntry;

class QZResourceReferenceBase {
public:
    // An empty reference (cached id -1) of field `fieldIndex` of `owner`, to records of `kind` (QZResource::Type for
    // any kind) in `catalog`.
    QZResourceReferenceBase(QZPersistableObject* owner, int32_t fieldIndex, const QZPersistableObjectTypeEntry* kind,
                            QZCatalog* catalog)
        : owner_(owner), fieldIndex_(fieldIndex), kind_(kind), catalog_(catalog) {}
    // The target of `other`, held by field `other`'s field of `owner` (used by the copies of the owning record).
    QZResourceReferenceBase(const QZResourceReferenceBase& other, QZPersistableObject* owner)
        : owner_(owner), cachedId_(other.cachedId_), hash_(other.hash_), fieldIndex_(other.fieldIndex_),
          kind_(other.kind_), catalog_(other.catalog_) {}
    // A reference belongs to its owner: a plain copy would point at the wrong record.
    QZResourceReferenceBase(const QZResourceReferenceBase&) = delete;
    // Takes `other`'s target (hash, cached id, kind, catalog); the owner and field stay.
    QZResourceReferenceBase& operator=(const QZResourceReferenceBase& other);

    const QZHash& getHash() const { return hash_; }
    // When `hash` differs: stores it, forgets the cached id, marks the owner's field modified and returns true.
    bool setHash(const QZHash& hash);
    int32_t getCachedId() const { return cachedId_; }
    const QZPersistableObjectTypeEntry* getType() const { return kind_; }
    // Stores `kind` when it differs and returns whether it did; marks nothing.
    bool setType(const QZPersistableObjectTypeEntry* kind);

    // The record pointed to, read from the catalog; empty when the hash is empty or no such record exists. A
    // reference to any kind first asks the catalog for the kind of the hash.
    std::shared_ptr<QZResource> getTarget() const;

private:
    QZPersistableObject* owner_;
    int32_t cachedId_ = -1;
    QZHash hash_;
    int32_t fieldIndex_;
    const QZPersistableObjectTypeEntry* kind_;
    QZCatalog* catalog_;
};
