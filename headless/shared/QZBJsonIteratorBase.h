// QZBJsonIteratorBase: a position in a binary JSON document and the document's end. Dereferencing gives the
// element at the position, bounded by that end. The checked iterators build on it.
#pragma once

#include "QZBJsonElement.h"

#include <cstdint>

class QZBJsonIteratorBase {
public:
    // Gives `->` on an element made on the fly.
    struct ElementPointer {
        QZBJsonElement element;
        const QZBJsonElement* operator->() const { return &element; }
    };

    QZBJsonIteratorBase() = default;
    QZBJsonIteratorBase(const uint8_t* current, const uint8_t* end) : current_(current), end_(end) {}

    const uint8_t* current() const { return current_; }
    const uint8_t* endPosition() const { return end_; }
    bool atEnd() const { return current_ >= end_; }

    // The element at the current position (a type-0 element when at the end).
    QZBJsonElement operator*() const { return QZBJsonElement(current_, end_); }
    ElementPointer operator->() const { return {QZBJsonElement(current_, end_)}; }

    // When the current element opens an array or object whose matching end marker lies whole before `end`: the
    // marker's position. Otherwise `end`. Reports nothing.
    const uint8_t* extent_or_end(const uint8_t* end) const;

    // Iterators compare by their current position.
    friend bool operator==(const QZBJsonIteratorBase& a, const QZBJsonIteratorBase& b) {
        return a.current_ == b.current_;
    }

    // The position of the end marker closing the array or object that starts at `start`, when that marker lies
    // whole before `end` and every element up to it fits; otherwise null. Separators do not count. Silent.
    static const uint8_t* matchingEnd(const uint8_t* start, const uint8_t* end);

    // One static 0x00 byte: a type-0 element with key 0, shared by the null iterator of every document.
    static const uint8_t* nullElement();

protected:
    const uint8_t* current_ = nullptr;
    const uint8_t* end_ = nullptr;
};
