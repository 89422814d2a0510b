// QZBJsonLazyBuffer: the byte store of a binary JSON writer that costs one null pointer until something is
// written, for the extension data that every catalog record carries and almost none uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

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

    std::span<const uint8_t> bufferBytes() const;

    // The key that the next element head carries. Setting a nonzero key allocates the block.
    uint16_t getNextKey() const { return block_ ? block_->nextKey : 0; }
    void setNextKey(uint16_t key);

    // Makes room for `n` more bytes (allocating the block).
    void reserveMore(size_t n);
    // Appends `n` bytes (allocating the block).
    void append(const uint8_t* p, size_t n);
    // Replaces the bytes with a copy of `b`; an empty `b` leaves no block.
    void assignBytes(std::span<const uint8_t> b);

private:
    struct Block {
        uint16_t nextKey = 0;
        std::vector<uint8_t> bytes;
    };
    Block& block();

    std::unique_ptr<Block> block_;
};
