// Platform::FileOperationResult: the outcome of an asynchronous copy or move of the platform service.
#pragma once

#include <cstdint>

namespace Platform {

enum class FileOperationResult : int32_t {
    Success = 0,
    Cancelled = 1,                // the cancellation token was cancelled during the copy
    NotSupported = 2,             // not carried out, or the system cannot copy this item
    SourceMissing = 3,            // the source does not exist
    DestinationFolderMissing = 4, // the destination's folder does not exist
    DestinationExists = 5,        // the destination exists already
    SourceLocked = 6,             // the source's path lock could not be taken
    DestinationLocked = 7,        // the destination's path lock could not be taken
    SourceNotDeleted = 9,         // a move between volumes copied the file but could not delete the source
    AccessDenied = 10,            // the system refused access
    DiskFull = 11,                // no space left on the destination
    OutOfResources = 12,          // the system copy could not be set up
    Failed = -1,                  // any other system failure
};

} // namespace Platform
