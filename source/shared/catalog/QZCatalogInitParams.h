// QZCatalogInitParams: the path and flags of one catalog open, handed to the catalog's setDataSourceAsync.
#pragma once

#include "QZFSPath.h"
#include "QZHash.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <optional>
#include <string>

struct QZCatalogInitParams {
    QZFSPath catalogPath;         // the database file to open
    bool transferCatalog = false; // the catalog travels on a removable drive or network storage
    bool wipe = false;            // discard the content and create the schema afresh
    bool moveExisting = false;    // move the current catalog file and its internal data to the new path
    bool ensureInternalDirectory = true;
    std::optional<QZFSPath> internalDirectory;
    std::optional<QZFSPath> picturesDirectory;
    std::optional<QZFSPath> libraryRootPath; // the root folder an attached library is to get
    QZHash nasHash;                          // the network-storage device that holds the catalog; empty when none
    uint32_t deviceType = 0;                 // given to the connection pool
    pplx::cancellation_token cancellationToken = pplx::cancellation_token::none(); // checked between upgrade steps
    std::string displayName; // the catalog's name in progress texts
};
