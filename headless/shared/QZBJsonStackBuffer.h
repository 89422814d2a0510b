// QZBJsonStackBuffer<N>: the byte store of a binary JSON writer kept inside the writer object: the bytes live in
// an N-byte arena while they fit and move to the heap only beyond it, so small replies are built without heap
// allocation. Copies and moves copy the bytes, since the arena belongs to one object.
#pragma once

#include "QZBJsonArenaAllocator.h"
#include "QZBJsonByteStore.h"

#include <cstddef>
#include <cstdint>
#include <span>

template <size_t N> class QZBJsonStackBuffer {
    using Allocator = QZBJsonArenaAllocator<N>;

public:
    QZBJsonStackBuffer() : store_(Allocator(&arena_)) { store_.reserve(N); }
    QZBJsonStackBuffer(const QZBJsonStackBuffer& other) : QZBJsonStackBuffer() { *this = other; }
    QZBJsonStackBuffer& operator=(const QZBJsonStackBuffer& other) {
        if (this != &other) {
            store_.assign(other.store_.bytes());
            nextKey_ = other.nextKey_;
        }
        return *this;
    }

    std::span<const uint8_t> bufferBytes() const { return store_.bytes(); }

    // The key that the next element head carries; the writer resets it to 0 after each head.
    uint16_t getNextKey() const { return nextKey_; }
    void setNextKey(uint16_t key) { nextKey_ = key; }

    // Room for `n` more bytes, then commit() of what was written there.
    uint8_t* room(size_t n) { return store_.room(n, N); }
    void commit(size_t n) { store_.commit(n); }
    void append(const uint8_t* p, size_t n) { store_.append(p, n, N); }
    // Replaces the bytes with a copy of `b`.
    void assignBytes(std::span<const uint8_t> b) { store_.assign(b); }

private:
    typename Allocator::Arena arena_; // before store_: built first, destroyed last
    QZBJsonByteStore<Allocator> store_;
    uint16_t nextKey_ = 0;
};
