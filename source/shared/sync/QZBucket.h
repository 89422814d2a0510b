// QZBucket: one bucket of a sync tree: the revisions one side has (haves) and asks for (wants), whole records sent
// along or received, and the records still to load before they can be sent.
#pragma once

#include "QZHash.h"
#include "QZTRev.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QZPersistableObject;
struct QZPersistableObjectTypeEntry;

class QZBucket {
public:
    // A record to load: its revision, its kind, its row id and its hash (a resource's unique hash, else the hash
    // identifier).
    struct ObjectToFetch {
        QZTRev trev;
        const QZPersistableObjectTypeEntry* type = nullptr;
        uint32_t id = 0;
        QZHash hash;
    };
    using Objects = std::vector<std::shared_ptr<QZPersistableObject>>;

    // An empty bucket numbered `number` (0 for the small tables, 0..4095 for resources).
    explicit QZBucket(uint32_t number) : number(number) {}

    uint32_t getNumber() const { return number; }
    std::set<QZTRev>& getHaves() { return haves; }
    const std::set<QZTRev>& getHaves() const { return haves; }
    std::set<QZTRev>& getWants() { return wants; }
    const std::set<QZTRev>& getWants() const { return wants; }
    // Set when a haves list was given, also an empty one.
    bool hasHaves() const { return havesPresent; }
    void setHasHaves(bool value) { havesPresent = value; }
    Objects& getObjects() { return objects; }
    const Objects& getObjects() const { return objects; }
    const std::vector<ObjectToFetch>& getObjectsToFetch() const { return objectsToFetch; }

    void addObject(std::shared_ptr<QZPersistableObject> object) { objects.push_back(std::move(object)); }
    // Adds a record to load; its kind comes from the revision's kind code.
    void addObjectToFetch(const QZTRev& trev, uint32_t id, const QZHash& hash);
    // Orders the records by unique hash (records that are not resources count as the empty hash), or by hash
    // identifier; bytes compare unsigned, first byte most significant.
    void sortResources();
    void sortObjects();
    // Whether the bucket has wants, haves, records or the haves flag; records to load do not count.
    bool hasContent() const;

private:
    uint32_t number;
    std::set<QZTRev> haves;
    std::set<QZTRev> wants;
    bool havesPresent = false;
    Objects objects;
    std::vector<ObjectToFetch> objectsToFetch;
};
