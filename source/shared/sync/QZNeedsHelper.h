// QZNeedsHelper: questions about a medium's needs record (which devices hold and want which renditions), mostly as
// filters over (needs record, needs id) that a caller applies to every needs record of the catalog.
#pragma once

#include "NeedsBits.h"
#include "QZDeviceId.h"
#include "QZNeeds.h"
#include "vector_set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QZCatalog;

class QZNeedsHelper {
public:
    // A filter: the needs record and its id (not read by these filters).
    using Filter = std::function<bool(const QZNeeds&, uint32_t)>;

    static constexpr uint16_t kHas = 0x1;
    static constexpr uint16_t kWants = 0x100;

    // Whether `device` (an entry of `needs`) has (kHas) and wants (kWants) the renditions `bits` among those that
    // exist somewhere: held latest or stale by some device, or a thumbnail or preview that can be generated (with
    // the preference "needs_HideUnparsableMedia" on, only when some device can generate it). When originals are
    // asked for and none exists anywhere, only kWants can be answered.
    static uint16_t deviceHasAndWants(const QZDeviceNeeds& device, NeedsBits bits, const QZNeeds& needs);
    // True when the needs have an entry for `device` and, for the originals, the preview or the thumbnail (in that
    // order), deviceHasAndWants answers `has` for having and `wants` for wanting (a value not given always fits).
    static Filter hasAndWants(QZDeviceId device, std::optional<bool> has, std::optional<bool> wants);
    // True when no device holds an original in its latest version (lost media; stale copies do not count).
    static Filter hasNoOriginals();
    // True when `device` could not parse an original, or when no device has or can generate a thumbnail or a
    // preview.
    static Filter locallyOrGloballyUnsupported(QZDeviceId device);
    // True when some device holds an original latest and no vault protects it: there is no vault device, or a
    // vault device with an entry in the needs lacks an original that some device holds latest. The vault devices
    // are read from the catalog's device records when the filter is made; none without a catalog or a connection.
    static Filter unprotected(const std::shared_ptr<QZCatalog>& catalog);
    // The same over the given vault devices.
    static Filter unprotected(vector_set<QZDeviceId> vaults);
};
