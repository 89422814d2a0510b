// Reading, lookup and the text form of the needs of all devices.
#include "QZNeeds.h"

#include "QZBJsonBugcheck.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Where reading pairs stops: the end of the range, or an end element (not consumed).
bool atStop(const QZBJsonCheckedIterator& it) {
    return it.atEnd() || (*it).isEnd();
}

// Steps past the element at `it`; an array or object is passed whole.
void skipElement(QZBJsonCheckedIterator& it) {
    if ((*it).isContainerStart()) {
        it = it.extent();
        if (it.atEnd())
            return;
    }
    ++it;
}

} // namespace

QZNeeds::QZNeeds(size_t capacity, QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end) {
    devices_.reserve(capacity);
    deserializeFromBJson(it, end);
}

void QZNeeds::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    devices_.clear();
    // No element reaching past `end` is read when `end` lies inside the document; otherwise the document's end bounds.
    const uint8_t* limit = end.current();
    const bool bounded = limit >= it.current() && limit < it.endPosition();
    QZBJsonCheckedIterator walk = bounded ? QZBJsonCheckedIterator(it.current(), limit) : it;

    std::vector<Map::value_type> outOfOrder; // pairs from the first one out of order on
    while (!atStop(walk)) {
        const QZBJsonElement idElement = *walk;
        const uint64_t id = idElement.asUint64();
        const bool idValid = idElement.isUnsignedInteger() && id <= UINT32_MAX;
        const QZDeviceId device(static_cast<uint32_t>(id));
        skipElement(walk);
        if (atStop(walk)) {
            bjson_bugcheck("needs: device id without needs dropped");
            break;
        }
        const QZBJsonElement valueElement = *walk;
        const bool valueValid = valueElement.isUnsignedInteger();
        const QZDeviceNeeds needs = QZDeviceNeeds::fromStoredValue(valueElement.asUint64());
        skipElement(walk);
        if (!idValid || !valueValid) {
            bjson_bugcheck("needs: pair that is not two unsigned integers left out");
            continue;
        }
        if (outOfOrder.empty() && (devices_.empty() || std::prev(devices_.end())->first < device))
            devices_.emplace_from_sorted_unchecked(device, needs);
        else
            outOfOrder.emplace_back(device, needs);
    }

    if (!outOfOrder.empty()) {
        bjson_bugcheck("needs: devices out of order or repeated, sorted");
        std::vector<Map::value_type> all(devices_.begin(), devices_.end());
        all.insert(all.end(), outOfOrder.begin(), outOfOrder.end());
        // Stable, so that the first pair read of a repeated device comes first and is the one kept.
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        devices_.clear();
        for (const auto& [device, needs] : all)
            if (devices_.empty() || std::prev(devices_.end())->first < device)
                devices_.emplace_from_sorted_unchecked(device, needs);
    }

    it = bounded ? QZBJsonCheckedIterator(walk.current(), it.endPosition()) : walk;
}

const QZDeviceNeeds& QZNeeds::getDeviceNeedsOrEmpty(QZDeviceId device) const {
    const QZDeviceNeeds* needs = getDeviceNeedsOrNull(device);
    return needs ? *needs : g_emptyDevice;
}

const QZDeviceNeeds* QZNeeds::getDeviceNeedsOrNull(QZDeviceId device) const {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

QZDeviceNeeds* QZNeeds::getDeviceNeedsOrNull(QZDeviceId device) {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

std::pair<QZDeviceNeeds&, bool> QZNeeds::getOrCreateDeviceNeeds(QZDeviceId device) {
    const auto [found, created] = devices_.try_emplace(device);
    return {found->second, created};
}

bool QZNeeds::removeDeviceNeeds(QZDeviceId device) {
    return devices_.erase(device) != 0;
}

QZDeviceNeeds& QZNeeds::emplace_from_sorted_unchecked(QZDeviceId device) {
    return devices_.emplace_from_sorted_unchecked(device)->second;
}

std::string QZNeeds::toString() const {
    std::string text;
    for (const auto& [device, needs] : devices_) {
        if (!text.empty())
            text += "; ";
        text += device.toString() + "=" + needs.toString();
    }
    return text;
}
