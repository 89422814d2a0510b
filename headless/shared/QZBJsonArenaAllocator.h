// QZBJsonArenaAllocator<N>: a byte allocator that carves blocks from an N-byte arena owned by someone else (the
// stack buffer of a writer) and falls back to the heap when a block does not fit. Blocks are rounded up to 8
// bytes; a block goes back to the arena only when it is the last one carved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

template <size_t N> class QZBJsonArenaAllocator {
public:
    // The memory blocks are carved from. Must outlive every allocator and every block that uses it.
    struct Arena {
        alignas(8) uint8_t bytes[N];
        size_t used = 0;
    };

    using value_type = uint8_t;

    explicit QZBJsonArenaAllocator(Arena* arena) : arena_(arena) {}

    uint8_t* allocate(size_t n) {
        const size_t rounded = roundUp(n);
        if (rounded <= N - arena_->used) {
            uint8_t* p = arena_->bytes + arena_->used;
            arena_->used += rounded;
            return p;
        }
        return static_cast<uint8_t*>(::operator new(n));
    }

    void deallocate(uint8_t* p, size_t n) {
        if (!inArena(p)) {
            ::operator delete(p);
            return;
        }
        const size_t rounded = roundUp(n);
        if (p + rounded == arena_->bytes + arena_->used)
            arena_->used -= rounded;
    }

private:
    static size_t roundUp(size_t n) { return (n + 7) & ~size_t(7); }
    bool inArena(const uint8_t* p) const {
        auto address = reinterpret_cast<uintptr_t>(p);
        auto first = reinterpret_cast<uintptr_t>(arena_->bytes);
        return address >= first && address < first + N;
    }

    Arena* arena_;
};
