// QZPreferences::ThreadSafeVariable<T>: the cached value of a preference variable, an optional T that any
// thread may load and store at any time without ever seeing a torn value. Numbers, bool and hashes are kept in
// atomics; other types are guarded by a mutex of their own.
#pragma once

#include "QZHash.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>

namespace QZPreferences {

enum class CacheForm {
    Mutex,  // the optional under a mutex
    Packed, // value and presence in one atomic slot: lock-free up to 8 bytes, the library's locks beyond
    Split,  // 64-bit numbers: a lock-free atomic value published by a presence flag
};

template <typename T>
inline constexpr CacheForm kCacheForm = std::is_arithmetic_v<T> && sizeof(T) == 8              ? CacheForm::Split
                                        : std::is_arithmetic_v<T> || std::is_same_v<T, QZHash> ? CacheForm::Packed
                                                                                               : CacheForm::Mutex;

template <typename T, CacheForm Form = kCacheForm<T>> class ThreadSafeVariable;

// load copies the optional under the mutex, store assigns under it.
template <typename T> class ThreadSafeVariable<T, CacheForm::Mutex> {
public:
    std::optional<T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(std::optional<T> value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};

// One atomic load reads value and presence together; a store is one exchange.
template <typename T> class ThreadSafeVariable<T, CacheForm::Packed> {
public:
    std::optional<T> load() const {
        Slot slot = slot_.load(std::memory_order_acquire);
        return slot.present ? std::optional<T>(slot.value) : std::nullopt;
    }
    void store(std::optional<T> value) {
        slot_.exchange(value ? Slot{*value, true} : Slot{}, std::memory_order_acq_rel);
    }

private:
    struct Slot {
        T value{};
        bool present = false;
    };
    static_assert(std::is_trivially_copyable_v<Slot>);

    std::atomic<Slot> slot_{};
};

// A 16-byte slot would need a compare-exchange even to read, and readers on many threads would contend for
// it. Here a store writes the value before it raises the presence flag, so a load that sees the flag reads a
// value that some store wrote whole.
template <typename T> class ThreadSafeVariable<T, CacheForm::Split> {
public:
    std::optional<T> load() const {
        if (!present_.load(std::memory_order_acquire))
            return std::nullopt;
        return value_.load(std::memory_order_acquire);
    }
    void store(std::optional<T> value) {
        if (value)
            value_.store(*value, std::memory_order_release);
        present_.store(value.has_value(), std::memory_order_release);
    }

private:
    static_assert(std::atomic<T>::is_always_lock_free);
    std::atomic<T> value_{};
    std::atomic<bool> present_{false};
};

} // namespace QZPreferences
