// QZNeeds: the needs of a media item on every device of the account, one QZDeviceNeeds per device, kept in
// ascending order of the device id (at most one entry per device). The catalog stores it in binary JSON and the
// peer replicator and file server read it to decide what to fetch and keep.
//
// Stored form: for each device in order, the device id as an unsigned integer with key 0, then the device's
// stored needs (QZDeviceNeeds) with key 1, with nothing around them; the caller supplies any container. Equal
// needs give equal bytes.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZDeviceId.h"
#include "QZDeviceNeeds.h"
#include "vector_map.h"

#include <cstddef>
#include <string>
#include <utility>

class QZNeeds {
public:
    using Map = vector_map<QZDeviceId, QZDeviceNeeds>;
    using const_iterator = Map::const_iterator;

    QZNeeds() = default;
    // Empty, with room for `capacity` devices.
    explicit QZNeeds(size_t capacity) { devices_.reserve(capacity); }
    // Room for `capacity` devices, then the devices read from `it` up to `end` as deserializeFromBJson reads them.
    QZNeeds(size_t capacity, QZBJsonCheckedIterator it, const QZBJsonCheckedIterator& end);

    // Replaces the content (keeping the capacity) with the (device id, needs) pairs read from `it` until `end` or
    // an end element, which is not consumed; `it` is left where reading stopped. Bytes from other devices are
    // not trusted: a pair whose id or needs is not an unsigned integer (or whose id passes 32 bits) is left
    // out, a trailing id without needs is dropped, and devices out of order are sorted, keeping the first pair
    // of a repeated device. Each repair is reported through bjson_bugcheck. Allocates only to repair the order.
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

    // Writes the stored form at the writer's current level. An empty map writes nothing.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        for (const auto& [device, needs] : devices_) {
            writer.Uint32(0, static_cast<uint32_t>(device));
            needs.serializeToBJson(writer);
        }
    }

    // The device's needs, or g_emptyDevice when it has none.
    const QZDeviceNeeds& getDeviceNeedsOrEmpty(QZDeviceId device) const;
    // The device's needs, or null.
    const QZDeviceNeeds* getDeviceNeedsOrNull(QZDeviceId device) const;
    QZDeviceNeeds* getDeviceNeedsOrNull(QZDeviceId device);
    // The device's needs, inserted at its place with every field empty when missing; true when inserted.
    // The reference is valid until the next insertion or removal.
    std::pair<QZDeviceNeeds&, bool> getOrCreateDeviceNeeds(QZDeviceId device);
    // Removes the device's needs; true when it had some.
    bool removeDeviceNeeds(QZDeviceId device);
    // Appends empty needs for `device` without searching. Requires `device` to be above every device held.
    QZDeviceNeeds& emplace_from_sorted_unchecked(QZDeviceId device);

    void reserve(size_t n) { devices_.reserve(n); }
    // True when no device has needs.
    bool empty() const { return devices_.empty(); }
    size_t size() const { return devices_.size(); }
    // The (device id, needs) pairs in ascending device order.
    const_iterator begin() const { return devices_.begin(); }
    const_iterator end() const { return devices_.end(); }

    // The same devices in the same order with the same needs.
    friend bool operator==(const QZNeeds& a, const QZNeeds& b) { return a.devices_ == b.devices_; }

    // "<device>=<device needs>" per device in order, joined by "; "; "" when empty.
    std::string toString() const;

private:
    Map devices_;
};
