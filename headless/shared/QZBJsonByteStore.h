// QZBJsonByteStore<Allocator>: the growable run of bytes behind the writers' byte stores. Writers reserve room,
// write their element straight into it and commit what they wrote, with no temporary copy and no
// value-initialisation. The first growth reserves at least `minimum` bytes; after that the capacity doubles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

template <class Allocator = std::allocator<uint8_t>> class QZBJsonByteStore {
    using Traits = std::allocator_traits<Allocator>;

public:
    explicit QZBJsonByteStore(const Allocator& allocator = Allocator()) : allocator_(allocator) {}
    ~QZBJsonByteStore() { release(); }
    // A copy holds exactly the other's bytes.
    QZBJsonByteStore(const QZBJsonByteStore& other)
        : allocator_(Traits::select_on_container_copy_construction(other.allocator_)) {
        assign(other.bytes());
    }
    QZBJsonByteStore& operator=(const QZBJsonByteStore& other) {
        if (this != &other)
            assign(other.bytes());
        return *this;
    }
    // Moves take the other's block over; they require interchangeable allocators (a store over an arena is
    // copied by its owner instead).
    QZBJsonByteStore(QZBJsonByteStore&& other) noexcept
        : allocator_(std::move(other.allocator_)), data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)), capacity_(std::exchange(other.capacity_, 0)) {}
    QZBJsonByteStore& operator=(QZBJsonByteStore&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }

    std::span<const uint8_t> bytes() const { return {data_, size_}; }

    // Room for `n` more bytes: the position after the last byte, valid until the next call that grows.
    uint8_t* room(size_t n, size_t minimum) {
        if (capacity_ - size_ < n)
            reallocate(std::max({size_ + n, size_ + minimum, 2 * capacity_}));
        return data_ + size_;
    }
    // Counts `n` bytes written into room() as part of the store.
    void commit(size_t n) { size_ += n; }

    void append(const uint8_t* p, size_t n, size_t minimum) {
        uint8_t* out = room(n, minimum);
        if (n)
            std::memcpy(out, p, n);
        size_ += n;
    }

    // Replaces the bytes with a copy of `b`, growing the capacity to exactly its size when it is smaller.
    void assign(std::span<const uint8_t> b) {
        size_ = 0;
        if (b.size() > capacity_)
            reallocate(b.size());
        if (!b.empty())
            std::memcpy(data_, b.data(), b.size());
        size_ = b.size();
    }

    // Capacity of exactly `n` bytes when it is smaller.
    void reserve(size_t n) {
        if (n > capacity_)
            reallocate(n);
    }

private:
    void reallocate(size_t capacity) {
        uint8_t* p = Traits::allocate(allocator_, capacity);
        if (size_)
            std::memcpy(p, data_, size_);
        release();
        data_ = p;
        capacity_ = capacity;
    }
    void release() {
        if (data_)
            Traits::deallocate(allocator_, data_, capacity_);
        data_ = nullptr;
        capacity_ = 0;
    }

    Allocator allocator_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
