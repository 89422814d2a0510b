// QZPreferences::ThreadSafeVariable<T>: the cached value of a preference variable, an optional T that any
// thread may load and store at any time. Numbers, bool and hashes live in one atomic object (value and
// presence together), so a load is a single atomic read; other types are guarded by a mutex of their own.
#pragma once

#include "QZHash.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>

namespace QZPreferences {

template <typename T> inline constexpr bool kAtomicCache = std::is_arithmetic_v<T> || std::is_same_v<T, QZHash>;

template <typename T, bool Atomic = kAtomicCache<T>> class ThreadSafeVariable;

// The mutex form: load copies the optional under the mutex, store assigns under it.
template <typename T> class ThreadSafeVariable<T, false> {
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

// The atomic form: value and presence in one trivially copyable slot, read by a load and written by an
// exchange. Slots of up to 8 bytes are lock-free; wider ones (64-bit numbers, hashes) use the library's
// atomics.
template <typename T> class ThreadSafeVariable<T, true> {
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

} // namespace QZPreferences
