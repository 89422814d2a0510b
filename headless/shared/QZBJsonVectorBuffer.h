// QZBJsonVectorBuffer<Reserve>: the byte store of a binary JSON writer as a plain byte vector. The first write
// reserves `Reserve` bytes at once, so small records are built with one allocation; after that the capacity
// doubles whenever it runs out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <size_t Reserve>
class QZBJsonVectorBuffer {
public:
    std::span<const uint8_t> bufferBytes() const { return {bytes_.data(), bytes_.size()}; }

    // The key that the next element head carries; the writer resets it to 0 after each head.
    uint16_t getNextKey() const { return nextKey_; }
    void setNextKey(uint16_t key) { nextKey_ = key; }

    // Makes room for `n` more bytes.
    void reserveMore(size_t n) { growFor(bytes_, n, Reserve); }
    // Appends `n` bytes.
    void append(const uint8_t* p, size_t n) {
        reserveMore(n);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    // Replaces the bytes with a copy of `b`, reserving exactly its size.
    void assignBytes(std::span<const uint8_t> b) {
        bytes_.reserve(b.size());
        bytes_.assign(b.begin(), b.end());
    }

    // Growth shared by the byte stores: room for `n` more bytes, at least `minimum` at first, then doubling.
    template <class Vector>
    static void growFor(Vector& bytes, size_t n, size_t minimum) {
        const size_t need = bytes.size() + n;
        if (need > bytes.capacity())
            bytes.reserve(std::max({need, bytes.size() + minimum, 2 * bytes.capacity()}));
    }

private:
    std::vector<uint8_t> bytes_;
    uint16_t nextKey_ = 0;
};
