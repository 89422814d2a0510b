// FileSystem: the four file operations the trace log uses to manage its files, in the shape of the
// standard file-system library, over the program's path type.
#pragma once

#include "QZFSPath.h"

#include <cstdint>
#include <system_error>
#include <vector>

namespace FileSystem {

// One entry of a folder listing.
class directory_entry {
public:
    explicit directory_entry(QZFSPath path) : path_(std::move(path)) {}
    const QZFSPath& path() const { return path_; }

private:
    QZFSPath path_;
};

// The entries of `folder` in listing order, leaving out names that begin with "."; empty when the folder
// cannot be read or no platform service exists.
std::vector<directory_entry> directory_iterator(const QZFSPath& folder);
// The file's size in bytes; 0 when it cannot be read.
uint64_t file_size(const QZFSPath& path);
// Deletes the file; false when it could not be deleted or did not exist.
bool remove(const QZFSPath& path);
// Renames `from` to `to`, replacing an existing `to`. `error` becomes 0 in the system category on success,
// 1 in the generic category on failure.
void rename(const QZFSPath& from, const QZFSPath& to, std::error_code& error);

} // namespace FileSystem
