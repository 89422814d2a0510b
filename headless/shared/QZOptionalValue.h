// QZOptionalValue: the program's optional value, a has-value flag followed by the value.
#pragma once

#include <utility>

template <class T> class QZOptionalValue {
public:
    // Absent; the value slot holds T{}.
    QZOptionalValue() = default;
    // Present with a copy of `value`.
    QZOptionalValue(T value) : hasValue_(true), value_(std::move(value)) {}

    // Stores `value`, marks it present and returns the stored value.
    const T& operator=(T value) {
        value_ = std::move(value);
        hasValue_ = true;
        return value_;
    }
    QZOptionalValue& operator=(const QZOptionalValue&) = default;

    // When `other` is present, takes its value and becomes present; otherwise changes nothing.
    void copyIfValid(const QZOptionalValue& other) {
        if (other.hasValue_)
            *this = other;
    }

    bool has_value() const { return hasValue_; }
    // The value; T{} while absent.
    const T& value() const { return value_; }
    // The value when present, else `fallback`.
    T value_or(T fallback) const { return hasValue_ ? value_ : fallback; }

    // Two absent values are equal; an absent and a present one differ; present ones compare values.
    friend bool operator==(const QZOptionalValue& a, const QZOptionalValue& b) {
        return a.hasValue_ == b.hasValue_ && (!a.hasValue_ || a.value_ == b.value_);
    }
    friend bool operator!=(const QZOptionalValue& a, const QZOptionalValue& b) { return !(a == b); }

private:
    bool hasValue_ = false;
    T value_{};
};
