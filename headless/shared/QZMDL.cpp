// QZMDL: reading the media-device links from their binary JSON form.
#include "QZMDL.h"

#include "QZBJsonCheckedIterator.h"

QZMDL::QZMDL(std::span<const uint8_t> bytes) {
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    while (!it.atEnd() && !(*it).isEnd()) {
        const QZBJsonElement idElement = *it;
        if (idElement.isContainerStart())
            it = it.extent();
        if (it.atEnd() || (++it).atEnd())
            break;
        const QZBJsonElement bitsElement = *it;
        if (bitsElement.isContainerStart())
            it = it.extent();
        if (!it.atEnd())
            ++it;
        const uint64_t id = idElement.asUint64();
        const uint64_t bits = bitsElement.asUint64();
        if (!idElement.isUnsignedInteger() || !bitsElement.isUnsignedInteger() || id > UINT32_MAX || bits > 0xFF)
            continue;
        links_.try_emplace(QZDeviceId(static_cast<uint32_t>(id)), NeedsBits(static_cast<uint8_t>(bits)));
    }
}

void QZMDL::insert_or_assign(QZDeviceId device, NeedsBits bits) {
    auto [it, inserted] = links_.try_emplace(device, bits);
    if (!inserted)
        it->second = bits;
}

bool QZMDL::erase(QZDeviceId device) {
    return links_.erase(device) != 0;
}
