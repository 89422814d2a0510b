// QZMDL: the media-device links of one media item: the need bits a user or a policy set for it per device, in
// ascending device order. Stored as binary JSON: per device, its id and then its bits, two integer elements.
#pragma once

#include "NeedsBits.h"
#include "QZBJsonRWBase.h"
#include "QZDeviceId.h"
#include "vector_map.h"

#include <cstdint>
#include <span>

class QZMDL {
public:
    using Map = vector_map<QZDeviceId, NeedsBits>;

    QZMDL() = default;
    // The links stored in `bytes`. Pairs that are not two unsigned integers, ids past 32 bits, bits past 8 and a
    // trailing id without bits are left out; a repeated device keeps its first bits.
    explicit QZMDL(std::span<const uint8_t> bytes);

    // Sets the device's bits, inserting the device when missing.
    void insert_or_assign(QZDeviceId device, NeedsBits bits);
    // Removes the device; true when it had an entry.
    bool erase(QZDeviceId device);
    const Map& links() const { return links_; }

    // Writes the stored form at the writer's current level; nothing for no links.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        for (const auto& [device, bits] : links_) {
            writer.Uint32(static_cast<uint32_t>(device));
            writer.Uint32(bits.value());
        }
    }

private:
    Map links_;
};
