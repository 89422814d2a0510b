// Platform::BackupState: whether an item is to be kept in the system's backups.
#pragma once

#include <cstdint>

namespace Platform {

enum class BackupState : int32_t {
    None = 0,    // leave as is (not determined)
    Include = 1, // included in system backups
    Exclude = 2, // excluded from system backups
};

} // namespace Platform
