// Internal to the date-time files: integer division and remainder rounded towards negative infinity, so that a
// time before 1970 falls into the day, second or month it lies in.
#pragma once

#include <cstdint>

namespace QZFloorDivision {

// a / b rounded down; b must be positive.
inline int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a mod b, in [0, b); b must be positive.
inline int64_t floorMod(int64_t a, int64_t b) {
    int64_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace QZFloorDivision
