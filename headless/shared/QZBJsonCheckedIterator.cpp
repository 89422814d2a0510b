// Flat checked walk over binary JSON elements, container extents and container members.
#include "QZBJsonCheckedIterator.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonCheckedScopedIterator.h"

QZBJsonCheckedIterator::QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end, const char* fault)
    : QZBJsonIteratorBase(current, end) {
    moveTo(current, fault);
}

bool QZBJsonCheckedIterator::fail(const char* fault) {
    bjson_bugcheck(fault);
    stopAtEnd();
    return false;
}

QZBJsonCheckedIterator& QZBJsonCheckedIterator::operator++() {
    if (current_ >= end_) {
        bjson_bugcheck("++: would advance past the end");
        stopAtEnd();
        return *this;
    }
    moveTo(next_, "++: element returned will have invalid length");
    return *this;
}

QZBJsonCheckedIterator QZBJsonCheckedIterator::operator++(int) {
    QZBJsonCheckedIterator before = *this;
    ++*this;
    return before;
}

QZBJsonCheckedIterator QZBJsonCheckedIterator::extent() const {
    QZBJsonCheckedIterator result = *this;
    if (current_ >= end_) {
        bjson_bugcheck("extent: called on end");
        result.stopAtEnd();
    } else if (!QZBJsonElement(current_, end_).isContainerStart()) {
        bjson_bugcheck("extent: called on something that is not a { or [");
        result.stopAtEnd();
    } else if (const uint8_t* marker = matchingEnd(current_, end_)) {
        result.moveTo(marker, "extent: length is past end");
    } else {
        bjson_bugcheck("extent: length is past end");
        result.stopAtEnd();
    }
    return result;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedIterator::inner(const QZBJsonCheckedIterator& extent) const {
    const uint8_t* limit = extent.current();
    if (limit < current_ || limit > end_)
        limit = end_;
    const QZBJsonCheckedScopedIterator empty(limit, limit);
    if (current_ >= end_) {
        bjson_bugcheck("++: would advance past the end");
        return empty;
    }
    if (next_ > limit) {
        bjson_bugcheck("++: length would advance past end");
        return empty;
    }
    return QZBJsonCheckedScopedIterator(
        QZBJsonCheckedIterator(next_, limit, "++: element returned will have invalid length"));
}
