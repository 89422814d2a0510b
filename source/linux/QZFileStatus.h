// QZFileStatus: what the Linux file system tells about a path: existence, size and times, the immutable flag,
// spelling, writability and the volume it lies on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QZFileStatus {
public:
    QZFileStatus() = delete;

    // Size and times in whole seconds since 1970; `born` is empty where the file system keeps no birth time.
    struct Info {
        uint64_t size = 0;
        bool isFolder = false;
        std::optional<int64_t> born;
        int64_t modified = 0;
        int64_t accessed = 0;
    };

    // A file or folder exists at the path (a link counts by its target).
    static bool exists(const std::string& path);
    static bool isFolder(const std::string& path);
    // The status of the path (links followed); nothing when it cannot be read.
    static std::optional<Info> read(const std::string& path);
    // The same for `name` relative to the open folder `folder`.
    static std::optional<Info> readAt(int folder, const char* name);
    // Sets access and modification times in whole seconds; false when the system refuses.
    static bool setTimes(const std::string& path, int64_t accessed, int64_t modified);
    // Whether the item carries the immutable attribute.
    static bool isImmutable(const std::string& path);
    // Sets or clears the immutable attribute; 0 on success, else the system error number.
    static int setImmutable(const std::string& path, bool immutable);
    // Clears the immutable attribute; true only when it was set and is now cleared.
    static bool clearImmutable(const std::string& path);
    // Adds (false) or removes (true) the write permissions; 0 on success, else the system error number.
    static int setReadOnly(const std::string& path, bool readOnly);
    // The absolute path with links resolved; empty when it does not exist.
    static std::string canonical(const std::string& path);
    // Whether the calling process may write the path.
    static bool writable(const std::string& path);
    // The mount point holding the path: its highest ancestor on the same device. Empty when unreadable.
    static std::string volumeRoot(const std::string& path);
    // Whether the path lies on a network file system.
    static bool isNetwork(const std::string& path);
    // Whether the path lies on a removable or externally attached block device; with `excludeReadOnly`, a volume
    // mounted read-only does not count.
    static bool isRemovable(const std::string& path, bool excludeReadOnly);
};
