// QZPersistableObjectTypeEntry: what the program knows about one record kind: its code, class and table names,
// flags, replication table, highest field index, the factory of empty records and the is-a test. The entries
// form the kind table (QZPersistableObjectTypes.h); an entry's address is its identity.
#pragma once

#include "QZTRevKindAndVersion.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

class QZCatalog;
class QZPersistableObject;
struct QZPersistableObjectTypeEntry;

// The is-a test of a kind: the set of kind codes it is a kind of (its own and its ancestors'). Constant time.
class QZKindSet {
public:
    constexpr QZKindSet() = default;
    constexpr QZKindSet(std::initializer_list<QZKindCode> codes) {
        for (QZKindCode code : codes)
            words_[code / 64] |= uint64_t(1) << (code % 64);
    }
    constexpr bool contains(QZKindCode code) const { return (words_[code / 64] >> (code % 64)) & 1; }
    // Whether a record of the owning kind is also a record of `other`'s kind. `other` must be a valid entry.
    bool operator()(const QZPersistableObjectTypeEntry* other) const;

private:
    std::array<uint64_t, 4> words_{};
};

// The factory of a kind: a new empty record bound to the catalog, or an empty pointer for kinds that cannot be made.
class QZKindFactory {
public:
    // `self` is the entry the factory belongs to (links are made with it).
    using Function = std::shared_ptr<QZPersistableObject> (*)(QZCatalog*, const QZPersistableObjectTypeEntry* self);

    constexpr QZKindFactory() = default;
    constexpr QZKindFactory(Function function, const QZPersistableObjectTypeEntry* self)
        : function_(function), self_(self) {}
    std::shared_ptr<QZPersistableObject> operator()(QZCatalog* catalog) const {
        return function_ ? function_(catalog, self_) : nullptr;
    }

private:
    Function function_ = nullptr;
    const QZPersistableObjectTypeEntry* self_ = nullptr;
};

struct QZPersistableObjectTypeEntry {
    QZKindCode kindCode = 0;
    const char* className = nullptr;
    const char* tableName = nullptr;
    bool isAbstract = false;
    bool isLink = false;
    bool isResourceKind = false;
    bool isFinal = false;
    bool isPolymorphic = false;
    bool isUnknownKind = false;
    int32_t replicationTable = 0;
    int32_t maxFieldIndex = 0;
    QZKindFactory factory;
    QZKindSet isKindOf;
};

inline bool QZKindSet::operator()(const QZPersistableObjectTypeEntry* other) const {
    return contains(other->kindCode);
}
