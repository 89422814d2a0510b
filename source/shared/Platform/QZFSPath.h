// QZFSPath: a normalised file-system path value and the file operations callers need on it.
#pragma once

#include <cstdint>
#include <string>

class QZFSPath {
public:
    std::string path; // the path text; read directly where a caller needs it

    QZFSPath() = default;
    explicit QZFSPath(std::string text) : path(std::move(text)) {}

    // Returns this path with `component` joined on by one "/".
    QZFSPath append(const std::string& component) const;
    // A shortened form of the path for display: the last two components behind ".../".
    std::string toCondensedString() const;
    // The last component with its extension.
    std::string getName() const;
    // The last component without its extension.
    std::string getFilenameNoExt() const;
    // Size of the file in bytes; 0 when it cannot be read.
    uint64_t getFileSize() const;
    // Deletes the file; true when it is gone. `mustExist` makes a missing file a failure.
    bool deleteFile(bool mustExist) const;
    // Renames the file; `replace` allows an existing destination to be replaced.
    bool renameTo(const QZFSPath& destination, bool replace) const;
    // True when this path's text begins with `other`'s, byte for byte (an empty path prefixes every path).
    bool isPrefixedWith(const QZFSPath& other) const;
    bool empty() const { return path.empty(); }

    friend bool operator==(const QZFSPath&, const QZFSPath&) = default;
};
