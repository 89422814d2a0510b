// QZBJsonLazyBuffer: the byte store of a binary JSON writer that costs one null pointer until something is
// written, for the extension data that every catalog record carries and almost none uses.
#pragma once

#include "QZBJsonByteStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class QZBJsonLazyBuffer {
public:
    QZBJsonLazyBuffer() = default;
    // A copy owns its own block, or none when the source has none.
    QZBJsonLazyBuffer(const QZBJsonLazyBuffer& other);
    // Frees this buffer's block first, then copies.
    QZBJsonLazyBuffer& operator=(const QZBJsonLazyBuffer& other);
    QZBJsonLazyBuffer(QZBJsonLazyBuffer&&) noexcept = default;
    QZBJsonLazyBuffer& operator=(QZBJsonLazyBuffer&&) noexcept = default;

    // Frees the block: the buffer is empty and costs a null pointer again.
    void clear() { block_.reset(); }

    std::span<const uint8_t> bufferBytes() const { return block_ ? block_->bytes.bytes() : std::span<const uint8_t>(); }

    // The key that the next element head carries. Setting a nonzero key allocates the block.
    uint16_t getNextKey() const { return block_ ? block_->nextKey : 0; }
    void setNextKey(uint16_t key) {
        if (block_ || key != 0)
            block().nextKey = key;
    }

    // Room for `n` more bytes (allocating the block), then commit() of what was written there.
    uint8_t* room(size_t n) { return block().bytes.room(n, kFirstReserve); }
    void commit(size_t n) { block_->bytes.commit(n); }
    void append(const uint8_t* p, size_t n) { block().bytes.append(p, n, kFirstReserve); }
    // Replaces the bytes with a copy of `b`; an empty `b` allocates nothing.
    void assignBytes(std::span<const uint8_t> b);

private:
    // First reservation once something is written.
    static constexpr size_t kFirstReserve = 64;

    struct Block {
        uint16_t nextKey = 0;
        QZBJsonByteStore<> bytes;
    };
    Block& block() {
        if (!block_)
            block_ = std::make_unique<Block>();
        return *block_;
    }

    std::unique_ptr<Block> block_;
};
