// QZCatalogCorruptedNotice: the application's hook that is told when SQLite reports a damaged catalog file.
#pragma once

#include "QZDeviceType.h"
#include "QZFSPath.h"

#include <functional>
#include <string>

class QZCatalogCorruptedNotice {
public:
    using Handler = std::function<void(const QZFSPath& path, QZDeviceType deviceType, const std::string& name)>;

    // Installs the application's handler (an empty one removes it). Call before connections open.
    static void setHandler(Handler handler);
    // Tells the handler, when one is installed, that the catalog at `path` is corrupt.
    static void notify(const QZFSPath& path, QZDeviceType deviceType, const std::string& name);
};
