// QZBJsonVectorBuffer<Reserve>: the byte store of a binary JSON writer on the heap. The first write reserves
// `Reserve` bytes at once, so small records are built with one allocation; after that the capacity doubles.
#pragma once

#include "QZBJsonByteStore.h"

#include <cstddef>
#include <cstdint>
#include <span>

template <size_t Reserve> class QZBJsonVectorBuffer {
public:
    std::span<const uint8_t> bufferBytes() const { return store_.bytes(); }

    // The key that the next element head carries; the writer resets it to 0 after each head.
    uint16_t getNextKey() const { return nextKey_; }
    void setNextKey(uint16_t key) { nextKey_ = key; }

    // Room for `n` more bytes, then commit() of what was written there.
    uint8_t* room(size_t n) { return store_.room(n, Reserve); }
    void commit(size_t n) { store_.commit(n); }
    void append(const uint8_t* p, size_t n) { store_.append(p, n, Reserve); }
    // Replaces the bytes with a copy of `b`, reserving exactly its size.
    void assignBytes(std::span<const uint8_t> b) { store_.assign(b); }

private:
    QZBJsonByteStore<> store_;
    uint16_t nextKey_ = 0;
};
