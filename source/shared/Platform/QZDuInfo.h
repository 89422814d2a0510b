// QZDuInfo: totals of a diagnostic walk over a folder tree (bytes, files, folders).
#pragma once

#include <cstdint>

namespace Platform {

struct QZDuInfo {
    uint64_t totalBytes = 0;
    uint32_t fileCount = 0;
    uint32_t folderCount = 0;
};

} // namespace Platform
