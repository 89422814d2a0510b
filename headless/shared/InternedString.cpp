// Pending-literal registry and id lookups of interned strings.
#include "InternedString.h"

#include "QZInstrumentation_base.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct PendingLiteral {
    InternedString current; // the placeholder until resolved
    StringParam text;       // interned by the resolver
};

// Registrations come from static initialisers and lookups from any thread; the mutex keeps readers
// out while the resolution pass stores its results. It is never held while the interner runs.
struct PendingRegistry {
    std::mutex mutex;
    std::map<int32_t, PendingLiteral> entries;
    int32_t lastPos = InternedString::kNeverUsed;
};

PendingRegistry& registry() {
    static PendingRegistry instance;
    return instance;
}

int32_t lookUp(int32_t key) {
    PendingRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(key);
    return it == r.entries.end() ? InternedString::kNone : it->second.current.raw();
}

void resolveAll() {
    PendingRegistry& r = registry();
    std::vector<std::pair<int32_t, StringParam>> pending;
    {
        std::lock_guard lock(r.mutex);
        for (const auto& [key, entry] : r.entries)
            if (entry.current.raw() < 0)
                pending.emplace_back(key, entry.text);
    }
    // Interned without the registry's lock: the interner may look placeholders up under its own.
    std::vector<std::pair<int32_t, InternedString>> resolved;
    resolved.reserve(pending.size());
    for (const auto& [key, text] : pending)
        resolved.emplace_back(key, QZInstrumentation_base::GetOrCreateInternedString(text));
    std::lock_guard lock(r.mutex);
    for (const auto& [key, id] : resolved)
        r.entries[key].current = id;
}

} // namespace

int32_t InternedString::get() const {
    return id_ <= kFirstPending ? lookUp(id_) : id_;
}

std::string InternedString::toString() const {
    return QZInstrumentation_base::getStringFromInterned(*this, false);
}

InternedString InternedString::InternLiteral(StringParam text, int id) {
    if (id >= 0) {
        PendingRegistry& r = registry();
        std::lock_guard lock(r.mutex);
        int32_t key = --r.lastPos;
        r.entries.emplace(key, PendingLiteral{InternedString(key), text});
        return InternedString(key);
    }
    if (id == kNone) {
        resolveAll();
        return InternedString(0);
    }
    return InternedString(lookUp(id));
}
