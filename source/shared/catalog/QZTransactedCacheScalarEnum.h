// QZTransactedCacheScalarEnum: the keys of the catalog's scalar cache, the library-wide counts kept in memory.
#pragma once

#include <cstdint>

enum class QZTransactedCacheScalarEnum : uint32_t {
    MediaFSPathChangedCount = 1,  // media whose FSPathChanged is 1
    FolderFSPathChangedCount = 2, // folders whose FSPathChanged is 1
    PurgeableBytes = 3,           // bytes of the library that could be purged on this device
    MediaCount = 4,               // rows of the Media table
};
