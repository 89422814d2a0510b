// QZDirectoryReader: reads the entries of one folder with each entry's kind, size and times.
#pragma once

#include "QZFileStatus.h"

#include <functional>
#include <string>

class QZDirectoryReader {
public:
    QZDirectoryReader() = delete;

    // One entry: its name, its kind and, when its status could be read (links followed), the status.
    struct Entry {
        std::string name;
        bool isFolder = false; // also a link to a folder
        bool isLink = false;
        std::optional<QZFileStatus::Info> status;
    };

    // Calls `visit` with each entry of `folder` other than "." and "..", in the order the system gives, until it
    // answers false. The status is read only when `withStatus` is set (the kind always is). False when the folder
    // cannot be opened.
    static bool read(const std::string& folder, bool withStatus, const std::function<bool(const Entry&)>& visit);
};
