// QZNeedsCalculatorType: merging of selectors, their text form and their binary JSON form.
#include "QZNeedsCalculatorType.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Text forms of the step bits 1 to 9.
constexpr std::array<const char*, 10> kBitNames = {nullptr,         "Has",        "FaceDetection", "SyncPolicy",
                                                   "CameraUpgrade", "AutoTPO",    "RemoveDevice",  "Categories",
                                                   "OcrDetection",  "ImageTagged"};
constexpr uint32_t kLastStoredBit = 9;

// A set holding its all marker keeps only the marker.
template <class T> void compact(vector_set<T>& set, const T& marker) {
    if (set.size() > 1 && set.find(marker) != set.end()) {
        set.clear();
        set.emplace(marker);
    }
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Calls `member` for each element inside the container `it` stands on, then leaves `it` past its end marker.
template <class F> void forEachMember(QZBJsonCheckedIterator& it, F member) {
    const QZBJsonCheckedIterator extent = it.extent();
    if (extent.atEnd()) {
        it = extent;
        return;
    }
    for (++it; !it.atEnd() && it.current() < extent.current();) {
        member(*it);
        if (it->isContainerStart())
            it = it.extent();
        ++it;
    }
    it = extent;
    ++it;
}

} // namespace

QZNeedsCalculatorType& QZNeedsCalculatorType::operator|=(const QZNeedsCalculatorType& other) {
    value_ = static_cast<QZNeedsCalculatorValue>(static_cast<int32_t>(value_) | static_cast<int32_t>(other.value_));
    for (QZDeviceId device : other.devicesForHas_)
        devicesForHas_.emplace(device);
    compact(devicesForHas_, QZDeviceId::Empty);
    for (const QZHash& folder : other.foldersForSyncPolicy_)
        foldersForSyncPolicy_.emplace(folder);
    compact(foldersForSyncPolicy_, QZHash());
    previewVersion_ = std::min(previewVersion_, other.previewVersion_);
    return *this;
}

std::string QZNeedsCalculatorType::toString() const {
    std::string text;
    const auto bits = static_cast<uint32_t>(value_);
    if (value_ == QZNeedsCalculatorValue::All) {
        text = "All";
    } else if (value_ == QZNeedsCalculatorValue::None) {
        text = "None";
    } else {
        for (uint32_t bit = 1; bit <= kLastStoredBit; ++bit) {
            if ((bits & (1u << bit)) == 0)
                continue;
            if (!text.empty())
                text += "|";
            text += kBitNames[bit];
        }
    }
    if (!devicesForHas_.empty()) {
        text += " DevicesForHas: [";
        bool first = true;
        for (QZDeviceId device : devicesForHas_) {
            text += first ? "" : ",";
            text += hex(device);
            first = false;
        }
        text += "]";
    }
    if (!foldersForSyncPolicy_.empty()) {
        text += " FoldersForSyncPolicy: [";
        size_t shown = 0;
        for (const QZHash& folder : foldersForSyncPolicy_) {
            if (shown == 4) {
                text += "... (" + std::to_string(foldersForSyncPolicy_.size()) + " folders)";
                break;
            }
            text += shown == 0 ? "" : ",";
            text += folder.toString();
            ++shown;
        }
        text += "]";
    }
    if (previewVersion_ != INT_MAX)
        text += " PreviewVersion: " + std::to_string(previewVersion_);
    return text;
}

void QZNeedsCalculatorType::serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer) const {
    const auto bits = static_cast<uint32_t>(value_);
    writer.Type(0, BJsonType::Array);
    for (uint32_t bit = 1; bit <= kLastStoredBit; ++bit)
        if (bits & (1u << bit))
            writer.Uint32(bit);
    writer.Type(BJsonType::End);
    if (!devicesForHas_.empty()) {
        writer.Type(1, BJsonType::Array);
        for (QZDeviceId device : devicesForHas_)
            writer.Uint32(device);
        writer.Type(BJsonType::End);
    }
    writer.Type(10, BJsonType::Object);
    if (previewVersion_ != INT_MAX)
        writer.Int32(11, previewVersion_);
    writer.Type(BJsonType::End);
    if (!foldersForSyncPolicy_.empty()) {
        writer.Type(12, BJsonType::Array);
        for (const QZHash& folder : foldersForSyncPolicy_)
            folder.empty() ? writer.Null() : writer.QZHash(folder);
        writer.Type(BJsonType::End);
    }
}

void QZNeedsCalculatorType::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    while (it != end && !it.atEnd() && it->isContainerStart()) {
        switch (it->key()) {
        case 0:
            forEachMember(it, [this](const QZBJsonElement& element) {
                const uint32_t bit = element.asUint32();
                if (bit > kLastStoredBit)
                    value_ = QZNeedsCalculatorValue::All;
                else
                    value_ = static_cast<QZNeedsCalculatorValue>(static_cast<int32_t>(value_) | (1 << bit));
            });
            break;
        case 1:
            forEachMember(
                it, [this](const QZBJsonElement& element) { devicesForHas_.emplace(QZDeviceId(element.asUint32())); });
            compact(devicesForHas_, QZDeviceId::Empty);
            break;
        case 10:
            forEachMember(it, [this](const QZBJsonElement& element) {
                if (element.key() == 11)
                    previewVersion_ = element.asInt32();
            });
            break;
        case 12:
            forEachMember(it,
                          [this](const QZBJsonElement& element) { foldersForSyncPolicy_.emplace(element.asHash()); });
            compact(foldersForSyncPolicy_, QZHash());
            break;
        default:
            it = it.extent();
            ++it;
            break;
        }
    }
}
