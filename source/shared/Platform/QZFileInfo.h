// QZFileInfo: one entry of a folder listing made by the platform service.
#pragma once

#include "QZDateTime.h"
#include "QZFSPath.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

struct QZFileInfo {
    QZFSPath path;         // the folder's path with the entry's name appended
    std::string name;      // the last path component
    bool isFolder = false; // true for a folder (a link is followed)
    // Files only, when the system tells them: the size in bytes and the creation and modification times (UTC).
    std::optional<uint64_t> size;
    std::optional<QZDateTime> created;
    std::optional<QZDateTime> modified;
};

} // namespace Platform
