// QZCatalogUpsertCounterType: the events of record writes that the catalog counts per kind and in total.
#pragma once

#include <cstddef>
#include <cstdint>

enum class QZCatalogUpsertCounterType : uint32_t {
    Completed = 0,               // an upsert completed
    ResourceRowUpdated = 1,      // the Resource row was updated
    Failed = 2,                  // a fetch of the stored row, a merge conflict or the deletion processing failed
    NothingWritten = 3,          // nothing had to be written, or a kind-row UPDATE had no column
    Unused4 = 4,                 // never counted
    IdenticalRevision = 5,       // a replicated record carried exactly the stored revision
    KindRowInserted = 6,         // a kind row was inserted
    TransactionNotCommitted = 7, // a transaction with upserts did not commit (counted without a kind)
    Stolen = 8,                  // a new revision of this device was stamped
    Unused9 = 9,                 // never counted
    KindRowUpdated = 10,         // a kind-row UPDATE ran
    Began = 11,                  // an upsert began
};

// Values from here on are not counted.
inline constexpr size_t kCatalogUpsertCounterTypeCount = 12;
