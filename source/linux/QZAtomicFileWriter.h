// QZAtomicFileWriter: writes a whole file so that readers see the old content or the new, never a part: the bytes
// go to a temporary file beside the target, which is synced and then renamed over it.
#pragma once

#include <cstddef>
#include <string>

class QZAtomicFileWriter {
public:
    QZAtomicFileWriter() = delete;

    // Replaces (or creates) `path` with `count` bytes; new files get permissions 0644 less the umask, an existing
    // file keeps its permissions. 0 on success, else the system error number; on failure the old file is
    // untouched and the temporary file removed.
    static int write(const std::string& path, const char* bytes, size_t count);
};
