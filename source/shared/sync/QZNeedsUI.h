// QZNeedsUI: the process-wide view of the library's needs for the user interface, bound to the open catalog. This
// form answers which needs records let another device send a device the renditions it still wants.
#pragma once

#include "QZDeviceId.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QZCatalog;

class QZNeedsUI {
public:
    // The process-wide instance, made on first use.
    static std::shared_ptr<QZNeedsUI> get();

    // Binds to `catalog` (held weakly), replacing an earlier binding.
    void init(const std::shared_ptr<QZCatalog>& catalog);
    // Forgets the catalog.
    void reset();

    // The needs ids, ascending, of the bound catalog's needs records in which `device` wants a thumbnail, preview
    // or originals that it neither has nor (thumbnail, preview) can make itself, and another device has that
    // class (a thumbnail or preview held and wanted, originals held). Empty without a bound catalog.
    std::vector<uint32_t> getSyncSourceNeedsIds(QZDeviceId device);

private:
    std::mutex mutex_; // guards catalog_
    std::weak_ptr<QZCatalog> catalog_;
};
