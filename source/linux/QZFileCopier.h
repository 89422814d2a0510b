// QZFileCopier: copies one file with its data and metadata to a destination that must not exist yet, cloning the
// data where the file system can, and moves files without replacing an existing destination.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QZFileCopier {
public:
    QZFileCopier() = delete;

    // Told the bytes copied so far after each step; answers false to stop the copy.
    using Progress = std::function<bool(int64_t copied)>;

    // Copies `source` to the new file `destination`: data (cloned when possible), permissions, times and extended
    // attributes. 0 on success; else the system error number (EEXIST when the destination exists, ECANCELED when
    // `progress` stopped it, ENOTSUP for an item that is not a regular file). A partial copy is removed.
    static int copy(const std::string& source, const std::string& destination, const Progress& progress);
    // Renames within one file system, never replacing an existing destination. 0 on success, else the system
    // error number (EXDEV across file systems).
    static int moveNoReplace(const std::string& source, const std::string& destination);
};
