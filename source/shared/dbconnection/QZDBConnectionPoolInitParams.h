// QZDBConnectionPoolInitParams: what a connection pool needs to open its connections.
#pragma once

#include "QZDeviceType.h"
#include "QZFSPath.h"

#include <sqlite3.h>

#include <functional>
#include <string>

struct QZDBConnectionPoolInitParams {
    QZFSPath path;
    // 0 together with an empty name stands for the main catalog.
    QZDeviceType deviceType = static_cast<QZDeviceType>(0);
    std::string name;
    // Connections of a catalog on a removable drive or network storage are opened exclusively.
    bool transferCatalog = false;
    // Called on every new connection before it is used (SQL functions and set-valued tables).
    std::function<void(sqlite3*)> onConnectionCreated;
    // Rebuild the file (VACUUM) when a connection opens.
    bool rebuildOnOpen = false;
};
