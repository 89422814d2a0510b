// The lazily allocated byte store of binary JSON writers.
#include "QZBJsonLazyBuffer.h"

#include "QZBJsonVectorBuffer.h"

namespace {
// First reservation once something is written.
constexpr size_t kFirstReserve = 64;
} // namespace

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

QZBJsonLazyBuffer::Block& QZBJsonLazyBuffer::block() {
    if (!block_)
        block_ = std::make_unique<Block>();
    return *block_;
}

std::span<const uint8_t> QZBJsonLazyBuffer::bufferBytes() const {
    if (!block_)
        return {};
    return {block_->bytes.data(), block_->bytes.size()};
}

void QZBJsonLazyBuffer::setNextKey(uint16_t key) {
    if (block_ || key != 0)
        block().nextKey = key;
}

void QZBJsonLazyBuffer::reserveMore(size_t n) { QZBJsonVectorBuffer<kFirstReserve>::growFor(block().bytes, n, kFirstReserve); }

void QZBJsonLazyBuffer::append(const uint8_t* p, size_t n) {
    reserveMore(n);
    block_->bytes.insert(block_->bytes.end(), p, p + n);
}

void QZBJsonLazyBuffer::assignBytes(std::span<const uint8_t> b) {
    if (b.empty()) {
        if (block_)
            block_->bytes.clear();
        return;
    }
    std::vector<uint8_t>& bytes = block().bytes;
    bytes.reserve(b.size());
    bytes.assign(b.begin(), b.end());
}
