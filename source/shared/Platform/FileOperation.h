// Platform::FileOperation: the kind of file task QZFSPath::copyFileTask starts.
#pragma once

#include <cstdint>

namespace Platform {

enum class FileOperation : int32_t { Copy = 0, Move = 1 }; // any value other than Copy moves

} // namespace Platform
