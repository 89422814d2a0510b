// QZCatalogInitParams: the path and flags of one catalog open, handed to the catalog's setDataSourceAsync. A plain
// value: copies are independent, and a move leaves the source's texts and cancellation token empty.
#pragma once

#include "QZDeviceId.h"
#include "QZEtmEnumTypes.h"
#include "QZFSPath.h"
#include "QZHash.h"
#include "QZSpecialContexts.h"
#include "SourceLocation.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <optional>
#include <string>

struct QZCatalogInitParams {
    // Every flag false except ensureInternalDirectory; availability events and the open's result run inline on
    // the thread that completes the step before them.
    QZCatalogInitParams() : taskOptions(QZSpecialContexts::Default(QZ_SOURCE_LOCATION)) {}
    // The same, with the availability events and the result on the application main thread for `location`.
    explicit QZCatalogInitParams(const SourceLocation& location)
        : taskOptions(QZSpecialContexts::AppMainThread(location)) {}
    // An open of `path` with the flags and `options` given; a null directory is left unset.
    QZCatalogInitParams(QZFSPath path, bool transferCatalog, bool wipe, bool moveExisting, pplx::task_options options,
                        const QZFSPath* internalDirectory, const QZFSPath* picturesDirectory, const QZHash& nasHash)
        : catalogPath(std::move(path)), transferCatalog(transferCatalog), wipe(wipe), moveExisting(moveExisting),
          nasHash(nasHash), taskOptions(std::move(options)) {
        if (internalDirectory && !internalDirectory->empty())
            this->internalDirectory = *internalDirectory;
        if (picturesDirectory && !picturesDirectory->empty())
            this->picturesDirectory = *picturesDirectory;
    }

    QZFSPath catalogPath;         // the database file to open; empty: the current catalog file
    bool transferCatalog = false; // the catalog travels on a removable drive or network storage
    bool wipe = false;            // discard the content and create the schema afresh; catalogDown's argument
    bool moveExisting = false;    // move the current catalog file and its internal data to the new path
    bool ensureInternalDirectory = true;
    std::optional<QZFSPath> internalDirectory;
    std::optional<QZFSPath> picturesDirectory;
    std::optional<QZFSPath> libraryRootPath; // the root folder an attached library is to get
    QZHash nasHash;                          // the network-storage device that holds the catalog; empty when none
    QZDeviceId deviceId = QZDeviceId::Empty; // given to this device's record of a catalog not yet provisioned
    QZDeviceRole deviceRole{};               // the role given to that record
    // Further passes of the open that the initialisation asks for (a page-size change that needs a rebuild of the
    // file). setDataSourceAsync consumes one per pass, so the repetition ends.
    int32_t reopenCount = 0;
    // The context of the availability events and of the open's result.
    pplx::task_options taskOptions;
    pplx::cancellation_token cancellationToken = pplx::cancellation_token::none(); // checked between upgrade steps
    uint32_t deviceType = 0;                                                       // given to the connection pool
    std::string displayName; // the catalog's name in progress texts and for its connection pool
};
