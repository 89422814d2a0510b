// Checked walk over the members of one container level.
#include "QZBJsonCheckedScopedIterator.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonFindKey.h"

QZBJsonCheckedScopedIterator& QZBJsonCheckedScopedIterator::operator++() {
    if (it_.atEnd()) {
        bjson_bugcheck("++: would advance past the end");
        it_.stopAtEnd();
        return *this;
    }
    const uint8_t* next = it_.next_;
    if ((*it_).isContainerStart()) {
        const QZBJsonCheckedIterator extent = it_.extent();
        if (extent.atEnd() || !(*extent).isEnd()) {
            bjson_bugcheck("++: extent didn't find end");
            it_.stopAtEnd();
            return *this;
        }
        next = extent.next_;
    }
    if (it_.moveTo(next, "++: element returned will have invalid length") && !it_.atEnd() && (*it_).isEnd())
        it_.stopAtEnd();
    return *this;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::operator++(int) {
    QZBJsonCheckedScopedIterator before = *this;
    ++*this;
    return before;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::begin() const {
    if (it_.atEnd())
        return end();
    QZBJsonCheckedScopedIterator members(it_.next_, it_.endPosition());
    if (!members.atEnd() && (*members).isEnd())
        members.it_.stopAtEnd();
    return members;
}

QZBJsonCheckedScopedIterator QZBJsonCheckedScopedIterator::findKey(uint32_t key, bool nullIfMissing) const {
    return ::findKey(begin(), end(), key, nullIfMissing);
}
