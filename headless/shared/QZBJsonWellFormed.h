// isWellFormedBJson: whether stored or received binary JSON bytes can be spliced into another document as they are.
#pragma once

#include "QZBJsonElement.h"

#include <cstdint>
#include <span>

// Whether `bytes` are whole binary JSON elements: each fits before the end, and containers close in order. No bytes
// are well formed.
inline bool isWellFormedBJson(std::span<const uint8_t> bytes) {
    const uint8_t* const end = bytes.data() + bytes.size();
    int depth = 0;
    for (const uint8_t* p = bytes.data(); p < end;) {
        const QZBJsonElement element(p, end);
        if (!element.fits())
            return false;
        if (element.isContainerStart())
            ++depth;
        else if (element.isEnd() && --depth < 0)
            return false;
        p += element.length();
    }
    return depth == 0;
}
