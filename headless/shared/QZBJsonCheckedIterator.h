// QZBJsonCheckedIterator: walks the elements of a binary JSON document in byte order, into and out of
// containers alike. The element it stands on always lies whole before the end: every position it takes is
// checked, and a fault is reported through bjson_bugcheck and leaves it at the end, so that a loop over damaged
// bytes finishes instead of reading outside them.
#pragma once

#include "QZBJsonIteratorBase.h"

class QZBJsonCheckedScopedIterator;

class QZBJsonCheckedIterator : public QZBJsonIteratorBase {
public:
    QZBJsonCheckedIterator() = default;
    // An iterator on `current` in a document ending at `end`. When the element there does not fit before the end,
    // the fault is reported and the iterator stands at the end.
    QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end)
        : QZBJsonCheckedIterator(current, end, "begin: element has invalid length") {}

    // The next element in byte order. At the end, or on a fault, reports and stands at the end.
    QZBJsonCheckedIterator& operator++();
    QZBJsonCheckedIterator operator++(int);

    // An iterator on the end marker that closes the array or object starting here. Not on a container start, or
    // with no matching end before the end: reported, and (end, end).
    QZBJsonCheckedIterator extent() const;

    // The members of the container starting here, up to `extent`'s position (normally extent()). The step past
    // the start is checked as by ++; on a fault (reported) the result is empty.
    QZBJsonCheckedScopedIterator inner(const QZBJsonCheckedIterator& extent) const;

private:
    friend class QZBJsonCheckedScopedIterator;

    // As the public constructor, reporting `fault` when the element does not fit.
    QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end, const char* fault);
    // Stands on `position` when the element there is whole, or on the end when `position` is the end. Otherwise
    // reports `fault`, stands at the end and returns false.
    bool moveTo(const uint8_t* position, const char* fault) {
        if (position == end_) {
            stopAtEnd();
            return true;
        }
        if (position < end_) {
            const size_t length = QZBJsonElement(position, end_).length();
            if (length <= static_cast<size_t>(end_ - position)) {
                current_ = position;
                next_ = position + length;
                return true;
            }
        }
        return fail(fault);
    }
    // Reports `fault` and stands at the end; returns false.
    bool fail(const char* fault);
    void stopAtEnd() { current_ = next_ = end_; }

    // The position after the element at current_: measured once, when the iterator arrives there.
    const uint8_t* next_ = nullptr;
};
