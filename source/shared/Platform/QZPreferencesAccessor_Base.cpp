// Storage keys of preferences: the per-profile prefix of per-profile stores.
#include "QZPreferencesAccessor_Base.h"

#include "QZInstance.h"

namespace QZPreferences {

std::string getAccessorKey(Accessor_Base& accessor, const std::string& key) {
    if (!accessor.isPerProfile())
        return key;
    const QZInstance* instance = QZInstance::get();
    return instance ? instance->decoratePrefix(key) : key;
}

} // namespace QZPreferences
