// Checked walk over the members of one container level.
#include "QZBJsonCheckedScopedIterator.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonFindKey.h"

QZBJsonCheckedScopedIterator& QZBJsonCheckedScopedIterator::operator++() {
    const uint8_t* current = it_.current();
    const uint8_t* end = it_.endPosition();
    if (current >= end) {
        bjson_bugcheck("++: would advance past the end");
        stopAtEnd();
        return *this;
    }
    const QZBJsonElement element = *it_;
    const uint8_t* next;
    if (element.isContainerStart()) {
        const QZBJsonCheckedIterator extent = it_.extent();
        if (extent.atEnd() || !(*extent).isEnd()) {
            bjson_bugcheck("++: extent didn't find end");
            stopAtEnd();
            return *this;
        }
        next = extent.current() + (*extent).headLength();
    } else {
        const size_t length = element.length();
        if (length > static_cast<size_t>(end - current)) {
            bjson_bugcheck("++: length would advance past end");
            stopAtEnd();
            return *this;
        }
        next = current + length;
    }
    if (next != end && !QZBJsonElement(next, end).fits()) {
        bjson_bugcheck("++: element returned will have invalid length");
        stopAtEnd();
        return *this;
    }
    setPosition(next);
    if (next != end && (*it_).isEnd())
        stopAtEnd();
    return *this;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::operator++(int) {
    QZBJsonCheckedScopedIterator before = *this;
    ++*this;
    return before;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::begin() const {
    const uint8_t* end = it_.endPosition();
    if (it_.atEnd())
        return this->end();
    // The element at current is whole (every position is checked), so the step stays within the end.
    QZBJsonCheckedScopedIterator members(it_.current() + (*it_).length(), end);
    if (!members.atEnd() && (*members).isEnd())
        members.stopAtEnd();
    return members;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::end() const {
    QZBJsonCheckedScopedIterator atEnd = *this;
    atEnd.stopAtEnd();
    return atEnd;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::findKey(uint32_t key, bool nullIfMissing) const {
    return ::findKey(begin(), end(), key, nullIfMissing);
}
