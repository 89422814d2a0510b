// Positions in binary JSON documents and the silent search for a container's end marker.
#include "QZBJsonIteratorBase.h"

const uint8_t* QZBJsonIteratorBase::nullElement() {
    static constexpr uint8_t kNull[1] = {0x00};
    return kNull;
}

const uint8_t* QZBJsonIteratorBase::matchingEnd(const uint8_t* start, const uint8_t* end) {
    QZBJsonElement first(start, end);
    if (!first.isContainerStart() || !first.fits())
        return nullptr;
    const uint8_t* p = start + first.length();
    size_t depth = 1;
    while (p < end) {
        QZBJsonElement e(p, end);
        const size_t length = e.length();
        if (length > static_cast<size_t>(end - p))
            return nullptr;
        if (e.isContainerStart())
            ++depth;
        else if (e.isEnd() && --depth == 0)
            return p;
        p += length;
    }
    return nullptr;
}

const uint8_t* QZBJsonIteratorBase::extent_or_end(const uint8_t* end) const {
    const uint8_t* marker = matchingEnd(current_, end);
    return marker ? marker : end;
}
