// Small facts about record kinds that the catalog's record reads and writes share.
#pragma once

#include "QZPersistableObjectTypeEntry.h"

#include <string_view>

namespace QZCatalogRecordKinds {

// Kinds without a table of their own keep their rows in Resource only.
inline bool livesInResourceOnly(const QZPersistableObjectTypeEntry* kind) {
    return kind->isResourceKind && !kind->isAbstract && std::string_view(kind->tableName) == "Resource";
}

// Rows of the kind's table name their concrete kind in KindCode.
inline bool sharesTable(const QZPersistableObjectTypeEntry* kind) {
    return kind->isLink || kind->isPolymorphic;
}

// A stored row of a deletion or forgotten tombstone.
inline bool isTombstone(const QZPersistableObjectTypeEntry* kind) {
    return kind && (kind->kindCode == 240 || kind->kindCode == 244);
}

// Kinds with secret fields (devices: storage key and guest passcode; the account's keys): their values never
// reach the trace.
inline bool hasSecretFields(const QZPersistableObjectTypeEntry* kind) {
    return kind->kindCode == 4 || kind->kindCode == 5;
}

} // namespace QZCatalogRecordKinds
