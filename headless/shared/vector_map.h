// vector_map: an associative container kept as one vector of (key, value) pairs sorted by key.
// Lookups are binary searches; inserts shift the tail. Suited to small maps and to records read back
// in key order.
#pragma once

#include <algorithm>
#include <cassert>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

template <class Key, class Value, class Compare = std::less<Key>> class vector_map {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;

    vector_map() = default;
    explicit vector_map(Compare compare) : compare_(std::move(compare)) {}

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }

    // The first element whose key is not less than `key`.
    iterator lower_bound(const Key& key) { return std::lower_bound(begin(), end(), key, keyLess()); }
    const_iterator lower_bound(const Key& key) const { return std::lower_bound(begin(), end(), key, keyLess()); }

    // The element with `key`, or end().
    iterator find(const Key& key) {
        iterator it = lower_bound(key);
        return it != end() && !compare_(key, it->first) ? it : end();
    }
    const_iterator find(const Key& key) const {
        const_iterator it = lower_bound(key);
        return it != end() && !compare_(key, it->first) ? it : end();
    }

    // Inserts (key, Value(args...)) at its place unless the key is present. Returns the element with
    // the key and whether it was added.
    template <class... Args> std::pair<iterator, bool> try_emplace(const Key& key, Args&&... args) {
        iterator it = lower_bound(key);
        if (it != end() && !compare_(key, it->first))
            return {it, false};
        it = items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    // The same as try_emplace(key, value).
    template <class V> std::pair<iterator, bool> emplace(const Key& key, V&& value) {
        return try_emplace(key, std::forward<V>(value));
    }

    // For callers that supply keys in ascending order (readers of stored records): appends at the end.
    // A key out of order (or repeated) is inserted at its place instead, or not at all when present,
    // so the map stays sorted whatever the input.
    template <class... Args> std::pair<iterator, bool> emplace_from_sorted(const Key& key, Args&&... args) {
        if (!items_.empty() && !compare_(items_.back().first, key))
            return try_emplace(key, std::forward<Args>(args)...);
        return {emplace_from_sorted_unchecked(key, std::forward<Args>(args)...), true};
    }
    // Appends at the end. Requires `key` to be greater than every key held.
    template <class... Args> iterator emplace_from_sorted_unchecked(const Key& key, Args&&... args) {
        assert(items_.empty() || compare_(items_.back().first, key));
        items_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::forward<Args>(args)...));
        return std::prev(items_.end());
    }

    // Removes the element with `key`; returns the number removed (0 or 1).
    size_t erase(const Key& key) {
        iterator it = find(key);
        if (it == end())
            return 0;
        items_.erase(it);
        return 1;
    }

    // Equal when both hold the same (key, value) sequence.
    friend bool operator==(const vector_map& a, const vector_map& b) { return a.items_ == b.items_; }

private:
    auto keyLess() const {
        return [this](const value_type& item, const Key& key) { return compare_(item.first, key); };
    }

    Compare compare_;
    container_type items_;
};
