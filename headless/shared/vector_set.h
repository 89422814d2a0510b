// vector_set: an ordered set kept as one sorted vector. Lookups are binary searches; inserts shift the
// tail. Suited to small sets and to records read back in order.
#pragma once

#include <algorithm>
#include <cassert>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

template <class Key, class Compare = std::less<Key>> class vector_set {
public:
    using key_type = Key;
    using value_type = Key;
    using container_type = std::vector<Key>;
    using iterator = typename container_type::const_iterator; // elements are keys: never changed in place
    using const_iterator = typename container_type::const_iterator;

    vector_set() = default;
    explicit vector_set(Compare compare) : compare_(std::move(compare)) {}

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }

    // The first element not less than `key`.
    const_iterator lower_bound(const Key& key) const { return std::lower_bound(begin(), end(), key, compare_); }
    // The element equal to `key`, or end().
    const_iterator find(const Key& key) const {
        const_iterator it = lower_bound(key);
        return it != end() && !compare_(key, *it) ? it : end();
    }

    // Inserts Key(args...) at its place unless an equal key is present. Returns the element and whether
    // it was added.
    template <class... Args> std::pair<const_iterator, bool> emplace(Args&&... args) {
        Key key(std::forward<Args>(args)...);
        const_iterator it = lower_bound(key);
        if (it != end() && !compare_(key, *it))
            return {it, false};
        return {items_.insert(it, std::move(key)), true};
    }
    // The same as emplace(key).
    std::pair<const_iterator, bool> try_emplace(const Key& key) { return emplace(key); }

    // For callers that supply keys in ascending order: appends at the end. A key out of order (or
    // repeated) is inserted at its place instead, or not at all when present.
    std::pair<const_iterator, bool> emplace_from_sorted(Key key) {
        if (!items_.empty() && !compare_(items_.back(), key))
            return emplace(std::move(key));
        return {emplace_from_sorted_unchecked(std::move(key)), true};
    }
    // Appends at the end. Requires `key` to be greater than every key held.
    const_iterator emplace_from_sorted_unchecked(Key key) {
        assert(items_.empty() || compare_(items_.back(), key));
        items_.push_back(std::move(key));
        return std::prev(items_.end());
    }

    // Removes the element equal to `key`; returns the number removed (0 or 1).
    size_t erase(const Key& key) {
        const_iterator it = find(key);
        if (it == end())
            return 0;
        items_.erase(it);
        return 1;
    }

    // Equal when both hold the same sequence.
    friend bool operator==(const vector_set& a, const vector_set& b) { return a.items_ == b.items_; }

private:
    Compare compare_;
    container_type items_;
};
