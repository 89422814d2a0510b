// QZBJsonCheckedScopedIterator: walks the members of one container level of a binary JSON document, passing
// over nested containers whole, and becomes the end when it meets the level's end marker. Every position is
// checked as by QZBJsonCheckedIterator; faults are reported through bjson_bugcheck and end the walk.
#pragma once

#include "QZBJsonCheckedIterator.h"

class QZBJsonCheckedScopedIterator {
public:
    QZBJsonCheckedScopedIterator() = default;
    // An iterator on `current`, walking up to `end`; the element at current is checked as by the flat iterator.
    QZBJsonCheckedScopedIterator(const uint8_t* current, const uint8_t* end) : it_(current, end) {}
    explicit QZBJsonCheckedScopedIterator(const QZBJsonCheckedIterator& it) : it_(it) {}

    const uint8_t* current() const { return it_.current(); }
    const uint8_t* endPosition() const { return it_.endPosition(); }
    bool atEnd() const { return it_.atEnd(); }
    QZBJsonElement operator*() const { return *it_; }
    QZBJsonIteratorBase::ElementPointer operator->() const { return it_.operator->(); }

    // The next member of the level: a container is passed whole, and reaching the level's end marker makes this
    // the end. At the end, or on a fault, reports and stands at the end.
    QZBJsonCheckedScopedIterator& operator++();
    QZBJsonCheckedScopedIterator operator++(int);

    // The members of the container that starts here: from the element after it up to this iterator's end (an
    // end marker right there makes it empty). At the end: (end, end).
    QZBJsonCheckedScopedIterator begin() const;
    // (end, end).
    QZBJsonCheckedScopedIterator end() const {
        QZBJsonCheckedScopedIterator atEnd = *this;
        atEnd.it_.stopAtEnd();
        return atEnd;
    }
    // The same positions as a flat iterator.
    const QZBJsonCheckedIterator& unscoped() const { return it_; }

    // The first member of begin()..end() with this key; when missing, the null iterator if `nullIfMissing`,
    // otherwise end().
    QZBJsonCheckedScopedIterator findKey(uint32_t key, bool nullIfMissing) const;

    friend bool operator==(const QZBJsonCheckedScopedIterator& a, const QZBJsonCheckedScopedIterator& b) {
        return a.it_ == b.it_;
    }

private:
    QZBJsonCheckedIterator it_;
};
