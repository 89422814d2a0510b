// QZNeedsUI: the sync sources of a device, read from the bound catalog's needs records.
#include "QZNeedsUI.h"

#include "QZCatalog.h"
#include "QZNeedsHelper.h"

namespace {

// Whether `entry` belongs to the devices that lack the class `bits` and wait for it (wants without having; a
// thumbnail or preview the device can make itself does not count).
bool waitsFor(const QZDeviceNeeds& entry, NeedsBits bits, const QZNeeds& needs) {
    const uint16_t answer = QZNeedsHelper::deviceHasAndWants(entry, bits, needs);
    if (!(answer & QZNeedsHelper::kWants) || (answer & QZNeedsHelper::kHas))
        return false;
    return bits == NeedsBits::OriginalsIgnoringXMP || !entry.CanGenerate.intersects(bits);
}

// Whether `entry` can send the class `bits`: originals it has, a thumbnail or preview it has and wants.
bool sends(const QZDeviceNeeds& entry, NeedsBits bits, const QZNeeds& needs) {
    const uint16_t answer = QZNeedsHelper::deviceHasAndWants(entry, bits, needs);
    if (bits == NeedsBits::OriginalsIgnoringXMP)
        return answer & QZNeedsHelper::kHas;
    return (answer & QZNeedsHelper::kHas) && (answer & QZNeedsHelper::kWants);
}

} // namespace

std::shared_ptr<QZNeedsUI> QZNeedsUI::get() {
    static const std::shared_ptr<QZNeedsUI> instance = std::make_shared<QZNeedsUI>();
    return instance;
}

void QZNeedsUI::init(const std::shared_ptr<QZCatalog>& catalog) {
    std::lock_guard lock(mutex_);
    catalog_ = catalog;
}

void QZNeedsUI::reset() {
    std::lock_guard lock(mutex_);
    catalog_.reset();
}

std::vector<uint32_t> QZNeedsUI::getSyncSourceNeedsIds(QZDeviceId device) {
    std::shared_ptr<QZCatalog> catalog;
    {
        std::lock_guard lock(mutex_);
        catalog = catalog_.lock();
    }
    if (!catalog)
        return {};
    const vector_set<uint32_t> ids = catalog->getFilteredNeedsIds([device](const QZNeeds& needs, uint32_t) {
        const QZDeviceNeeds& target = needs.getDeviceNeedsOrEmpty(device);
        for (NeedsBits bits : {NeedsBits::Thumbnail, NeedsBits::Preview, NeedsBits::OriginalsIgnoringXMP}) {
            if (!waitsFor(target, bits, needs))
                continue;
            for (const auto& [other, entry] : needs)
                if (other != device && sends(entry, bits, needs))
                    return true;
        }
        return false;
    });
    return std::vector<uint32_t>(ids.begin(), ids.end());
}
