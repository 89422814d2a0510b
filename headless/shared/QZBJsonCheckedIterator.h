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
    QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end);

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
    struct Unchecked {};
    // For positions already known to hold a whole element, or the end.
    QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end, Unchecked)
        : QZBJsonIteratorBase(current, end) {}
};
