// QZCatalogAccountWideFlags: reads and changes the account-wide flags, the Flags bits of the catalog's record of
// the cloud device, which replicate to every device of the account.
#pragma once

#include "QZAccountWideFlags.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <memory>

class QZCatalog;

class QZCatalogAccountWideFlags {
public:
    // True when any bit of `flag` is set; false when `catalog` holds no cloud device record.
    static bool getAccountWideFlag(QZCatalog& catalog, QZAccountWideFlags flag);
    // All the flags; 0 without the cloud device record.
    static uint32_t getAccountWideFlags(QZCatalog& catalog);
    // A task on the default scheduler that, when the catalog still exists, sets (`on`) or clears the bits of
    // `flag` on a clone of the cloud device record under the upsert mutex and persists it as a local change that
    // replicates. It changes nothing without the record; a failed write is left to the record store to report.
    static pplx::task<void> setAccountWideFlag(std::weak_ptr<QZCatalog> catalog, QZAccountWideFlags flag, bool on);
};
