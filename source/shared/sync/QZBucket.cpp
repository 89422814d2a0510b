// QZBucket: records to load and the sort orders of a sync-tree bucket's records.
#include "QZBucket.h"

#include "QZPersistableObject.h"
#include "QZResource.h"

#include <algorithm>

namespace {

template <class Key> void sortBy(QZBucket::Objects& objects, Key key) {
    std::stable_sort(objects.begin(), objects.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

} // namespace

void QZBucket::addObjectToFetch(const QZTRev& trev, uint32_t id, const QZHash& hash) {
    objectsToFetch.push_back({trev, QZPersistableObject::getTypeFromKindCode(trev.getKindCode()), id, hash});
}

void QZBucket::sortResources() {
    sortBy(objects, [](const QZPersistableObject& object) {
        auto resource = dynamic_cast<const QZResource*>(&object);
        return resource ? resource->getUniqueHash() : QZHash::emptyHash();
    });
}

void QZBucket::sortObjects() {
    sortBy(objects, [](const QZPersistableObject& object) { return object.getHashIdentifier(); });
}

bool QZBucket::hasContent() const {
    return havesPresent || !haves.empty() || !wants.empty() || !objects.empty();
}
