// The lazily allocated byte store of binary JSON writers.
#include "QZBJsonLazyBuffer.h"

QZBJsonLazyBuffer::QZBJsonLazyBuffer(const QZBJsonLazyBuffer& other)
    : block_(other.block_ ? std::make_unique<Block>(*other.block_) : nullptr) {}

QZBJsonLazyBuffer& QZBJsonLazyBuffer::operator=(const QZBJsonLazyBuffer& other) {
    if (this != &other) {
        block_.reset();
        if (other.block_)
            block_ = std::make_unique<Block>(*other.block_);
    }
    return *this;
}

void QZBJsonLazyBuffer::assignBytes(std::span<const uint8_t> b) {
    if (b.empty() && !block_)
        return;
    block().bytes.assign(b);
}
