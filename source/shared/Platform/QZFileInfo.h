// QZFileInfo: one entry of a folder listing made by the platform service.
#pragma once

#include "QZFSPath.h"

#include <string>

namespace Platform {

struct QZFileInfo {
    QZFSPath path;         // the folder's path with the entry's name appended
    std::string name;      // the last path component
    bool isFolder = false; // true for a folder (a link is followed)
};

} // namespace Platform
