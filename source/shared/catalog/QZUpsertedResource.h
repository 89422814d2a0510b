// QZUpsertedResource: one completed record write as the catalog hands it on: the record as written, the stored
// record it replaced, and how the write changed the stored row.
#pragma once

#include <memory>

class QZPersistableObject;

struct QZUpsertedResource {
    // The written record (its new state); never null.
    std::shared_ptr<const QZPersistableObject> object;
    // The stored record before the write; null when there was none.
    std::shared_ptr<const QZPersistableObject> previous;
    // The record came from another device.
    bool replicated = false;
    // The write created the record, or brought it back from a deleted state.
    bool inserted = false;
    // The written record is marked deleted.
    bool deleted = false;
};
