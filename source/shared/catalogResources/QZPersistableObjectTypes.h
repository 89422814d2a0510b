// The kind table: one QZPersistableObjectTypeEntry per kind code 0 to 249, index = code, constant from load time
// on (no start-up order to mind); and hashReferencePairs, every column of a record table that stores the hash of
// another record. Kind codes, table and column names are stored in catalogs and exchanged with peers.
#pragma once

#include "QZPersistableObjectTypeEntry.h"

#include <array>
#include <cstdint>

inline constexpr uint64_t kPersistableObjectTypeCount = 250;

extern const std::array<QZPersistableObjectTypeEntry, kPersistableObjectTypeCount> PersistableObjectTypeArray;
// The first entry and the number of entries.
extern const QZPersistableObjectTypeEntry* const PersistableObjectTypes;
extern const uint64_t PersistableObjectTypesSize;

// One column that stores the hash of another record: the kind declaring the field, the kind whose table holds the
// column, the column, and the kind of the record pointed to (0: any resource).
struct QZHashReference {
    QZKindCode declaringKind;
    QZKindCode tableKind;
    const char* columnName;
    QZKindCode targetKind;
};

extern const std::array<QZHashReference, 39> hashReferencePairs;
