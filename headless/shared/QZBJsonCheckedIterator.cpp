// Flat checked walk over binary JSON elements, container extents and container members.
#include "QZBJsonCheckedIterator.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonCheckedScopedIterator.h"

QZBJsonCheckedIterator::QZBJsonCheckedIterator(const uint8_t* current, const uint8_t* end)
    : QZBJsonIteratorBase(current, end) {
    if (current_ < end_ && !QZBJsonElement(current_, end_).fits()) {
        bjson_bugcheck("begin: element has invalid length");
        current_ = end_;
    } else if (current_ > end_) {
        bjson_bugcheck("begin: position past the end");
        current_ = end_;
    }
}

QZBJsonCheckedIterator& QZBJsonCheckedIterator::operator++() {
    if (current_ >= end_) {
        bjson_bugcheck("++: would advance past the end");
        current_ = end_;
        return *this;
    }
    const size_t length = QZBJsonElement(current_, end_).length();
    if (length > static_cast<size_t>(end_ - current_)) {
        bjson_bugcheck("++: length would advance past end");
        current_ = end_;
        return *this;
    }
    current_ += length;
    if (current_ != end_ && !QZBJsonElement(current_, end_).fits()) {
        bjson_bugcheck("++: element returned will have invalid length");
        current_ = end_;
    }
    return *this;
}

QZBJsonCheckedIterator QZBJsonCheckedIterator::operator++(int) {
    QZBJsonCheckedIterator before = *this;
    ++*this;
    return before;
}

QZBJsonCheckedIterator QZBJsonCheckedIterator::extent() const {
    const QZBJsonCheckedIterator atEnd(end_, end_, Unchecked{});
    if (current_ >= end_) {
        bjson_bugcheck("extent: called on end");
        return atEnd;
    }
    if (!QZBJsonElement(current_, end_).isContainerStart()) {
        bjson_bugcheck("extent: called on something that is not a { or [");
        return atEnd;
    }
    const uint8_t* marker = matchingEnd(current_, end_);
    if (!marker) {
        bjson_bugcheck("extent: length is past end");
        return atEnd;
    }
    return QZBJsonCheckedIterator(marker, end_, Unchecked{});
}

QZBJsonCheckedScopedIterator QZBJsonCheckedIterator::inner(const QZBJsonCheckedIterator& extent) const {
    const uint8_t* limit = extent.current();
    if (limit < current_ || limit > end_)
        limit = end_;
    const QZBJsonCheckedScopedIterator empty(QZBJsonCheckedIterator(limit, limit, Unchecked{}));
    if (current_ >= end_) {
        bjson_bugcheck("++: would advance past the end");
        return empty;
    }
    const size_t length = QZBJsonElement(current_, end_).length();
    if (length > static_cast<size_t>(limit - current_)) {
        bjson_bugcheck("++: length would advance past end");
        return empty;
    }
    const uint8_t* next = current_ + length;
    if (next != limit && !QZBJsonElement(next, limit).fits()) {
        bjson_bugcheck("++: element returned will have invalid length");
        return empty;
    }
    return QZBJsonCheckedScopedIterator(QZBJsonCheckedIterator(next, limit, Unchecked{}));
}
