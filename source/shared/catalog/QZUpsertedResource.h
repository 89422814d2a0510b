// QZUpsertedResource: one completed record write, kept until its transaction ends so that the caches and the
// listeners of record changes learn of it at commit.
#pragma once

#include <bitset>
#include <memory>

class QZPersistableObject;

struct QZUpsertedResource {
    // The written record (or its copy read back after the write).
    std::shared_ptr<QZPersistableObject> record;
    // The stored record before the write; null when it was not loaded or there was none.
    std::shared_ptr<QZPersistableObject> previous;
    bool replicated = false;
    bool isNew = false;
    // The record's modified-field bits at the time of the write.
    std::bitset<128> modifiedFields;
    // The write turned a stored live row into a tombstone.
    bool deletedExisting = false;
    bool flag = false;
};
