// QZBJsonStackBuffer<N>: the byte store of a binary JSON writer kept inside the writer object: the bytes live in
// an N-byte arena while they fit and move to the heap only beyond it, so small replies are built without heap
// allocation. Copies and moves copy the bytes, since the arena belongs to one object.
#pragma once

#include "QZBJsonArenaAllocator.h"
#include "QZBJsonVectorBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <size_t N>
class QZBJsonStackBuffer {
    using Allocator = QZBJsonArenaAllocator<N>;

public:
    QZBJsonStackBuffer() : bytes_(Allocator(&arena_)) { bytes_.reserve(N); }
    QZBJsonStackBuffer(const QZBJsonStackBuffer& other) : QZBJsonStackBuffer() { *this = other; }
    QZBJsonStackBuffer& operator=(const QZBJsonStackBuffer& other) {
        if (this != &other) {
            bytes_.assign(other.bytes_.begin(), other.bytes_.end());
            nextKey_ = other.nextKey_;
        }
        return *this;
    }

    std::span<const uint8_t> bufferBytes() const { return {bytes_.data(), bytes_.size()}; }

    // The key that the next element head carries; the writer resets it to 0 after each head.
    uint16_t getNextKey() const { return nextKey_; }
    void setNextKey(uint16_t key) { nextKey_ = key; }

    // Makes room for `n` more bytes.
    void reserveMore(size_t n) { QZBJsonVectorBuffer<N>::growFor(bytes_, n, N); }
    // Appends `n` bytes.
    void append(const uint8_t* p, size_t n) {
        reserveMore(n);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    // Replaces the bytes with a copy of `b`.
    void assignBytes(std::span<const uint8_t> b) { bytes_.assign(b.begin(), b.end()); }

private:
    typename Allocator::Arena arena_; // before bytes_: built first, destroyed last
    std::vector<uint8_t, Allocator> bytes_;
    uint16_t nextKey_ = 0;
};
