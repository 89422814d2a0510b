// QZBindField<T>: a bind field holding a sorted set of values of one type (QZString, QZHash, long long, double,
// bool or QZDateTime) with its modifiers. A search adds values (union) or constrains them (intersection); equal
// values may stand more than once, and the set operations treat the values as sorted sequences.
#pragma once

#include "QZBindFieldBase.h"
#include "QZString.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

// T's order; for display strings the order of their texts, compared without copying plain texts.
template <typename T> struct QZBindFieldLess : std::less<T> {};
template <> struct QZBindFieldLess<QZString> {
    bool operator()(const QZString& a, const QZString& b) const {
        return !a.id() && !b.id() ? a.str() < b.str() : a < b;
    }
};

template <typename T> class QZBindField : public QZBindFieldBase {
public:
    // Sorted ascending by T's order (QZBindFieldLess); equal values are kept.
    using ValueSet = std::vector<T>;
    using Less = QZBindFieldLess<T>;

    void copyFromInternal(const QZBindFieldBase& other) override {
        if (const auto* same = dynamic_cast<const QZBindField<T>*>(&other)) {
            values = same->values;
            modifiers() = same->modifiers();
        }
    }
    void clear() override {
        values.clear();
        modifiers() = QZBindingModifiers();
    }
    bool empty() const override {
        QZBindingModifiers flags = modifiers();
        return values.empty() && !flags.Not && !flags.Equals && !flags.ReturnNothing && !flags.WildCardAll;
    }

    // Narrows the values to those also in `set` (sorted): a field without values takes `set` whole. When the
    // intersection of two sets leaves nothing, the field gets ReturnNothing, so that no later operation can
    // widen it again. `modifiers` is ORed into the flags.
    void constrain(ValueSet&& set, const QZBindingModifiers& modifiers) {
        if (values.empty())
            values = std::move(set);
        else
            intersect(set);
        mergeModifiers(modifiers);
    }
    void constrain(const ValueSet& set, const QZBindingModifiers& modifiers) { constrain(ValueSet(set), modifiers); }
    // The same with a standard ordered set; an empty `set` changes nothing, modifiers included.
    void constrain(const std::set<T>& set, const QZBindingModifiers& modifiers) {
        if (set.empty())
            return;
        constrain(ValueSet(set.begin(), set.end()), modifiers);
    }
    // Unites the values with `set` (sorted): a field without values takes `set` whole. `modifiers` is ORed in.
    void addWithoutConstraining(ValueSet set, const QZBindingModifiers& modifiers) {
        if (values.empty()) {
            values = std::move(set);
        } else {
            ValueSet united;
            united.reserve(std::max(values.size(), set.size()));
            std::set_union(values.begin(), values.end(), set.begin(), set.end(), std::back_inserter(united), Less());
            values = std::move(united);
        }
        mergeModifiers(modifiers);
    }
    // QZString: the first value with a non-empty text. QZDateTime: the first non-empty date-time. bool: whether
    // the set holds true. Otherwise the value type's default.
    T coalesce() const {
        if constexpr (std::is_same_v<T, bool>) {
            return std::find(values.begin(), values.end(), true) != values.end();
        } else {
            for (const T& value : values)
                if (!value.empty())
                    return value;
            return T();
        }
    }

    ValueSet values;

private:
    void intersect(const ValueSet& set) {
        ValueSet common;
        common.reserve(std::min(values.size(), set.size()));
        std::set_intersection(values.begin(), values.end(), set.begin(), set.end(), std::back_inserter(common), Less());
        values = std::move(common);
        if (values.empty())
            modifiers().ReturnNothing = true;
    }
};
