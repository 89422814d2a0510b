// Helpers of the binary JSON tests: bytes from hex text, hex text of bytes, a view over a byte vector and a
// watch on the faults reported through bjson_bugcheck.
#pragma once

#include "QZBJsonBugcheck.h"
#include "QZBJsonView.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QZBJsonTest {

// "12 05" -> {0x12, 0x05}; spaces are ignored.
inline std::vector<uint8_t> bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// {0x12, 0x05} -> "12 05".
inline std::string hex(std::span<const uint8_t> b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t x : b) {
        if (!out.empty())
            out += ' ';
        out += digits[x >> 4];
        out += digits[x & 15];
    }
    return out;
}

// A view over all of `b`.
inline QZBJsonView view(const std::vector<uint8_t>& b) {
    return QZBJsonView(b.data(), b.data() + b.size());
}

// Counts the faults reported since it was made.
class FaultWatch {
public:
    uint64_t count() const { return bjson_fault_count() - start_; }
    std::string last() const { return count() ? bjson_last_fault() : ""; }

private:
    uint64_t start_ = bjson_fault_count();
};

} // namespace QZBJsonTest
