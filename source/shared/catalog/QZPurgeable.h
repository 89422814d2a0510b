// QZPurgeable: a count of bytes that could be purged (freed) on this device, stored in binary JSON as one 64-bit
// integer under key 0. The largest and the smallest 64-bit values mean that the size is not known.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

class QZPurgeable {
public:
    static constexpr int64_t kUnknownHigh = std::numeric_limits<int64_t>::max();
    static constexpr int64_t kUnknownLow = std::numeric_limits<int64_t>::min();

    // Not known.
    QZPurgeable() = default;
    explicit QZPurgeable(int64_t bytes) : bytes_(bytes) {}
    // Read from binary JSON: 0, then every top-level element with key 0 sets the count (the last one wins).
    explicit QZPurgeable(std::span<const uint8_t> bytes);

    void setBytes(int64_t bytes) { bytes_ = bytes; }
    // The byte count; 0 when it is not known.
    int64_t getBytes() const { return empty() ? 0 : bytes_; }
    // Whether the size is not known.
    bool empty() const { return bytes_ == kUnknownHigh || bytes_ == kUnknownLow; }

private:
    int64_t bytes_ = kUnknownLow;
};
