// findKey over a range of binary JSON iterators: the search by key that record readers use. Works with the flat
// and the scoped checked iterators; each step is that iterator's own checked ++.
#pragma once

#include "BJsonType.h"
#include "QZBJsonIteratorBase.h"

#include <cstdint>

// The first element from `first` up to `last` whose key is `key` (and, when `type` is given, whose type is
// `type`). When there is none: the null iterator (reads as 0, false or empty) if `nullIfMissing`, else `last`.
template <class Iterator> Iterator findKey(Iterator first, const Iterator& last, uint32_t key, bool nullIfMissing) {
    for (; first != last && !first.atEnd(); ++first)
        if ((*first).key() == key)
            return first;
    const uint8_t* null = QZBJsonIteratorBase::nullElement();
    return nullIfMissing ? Iterator(null, null + 1) : last;
}

template <class Iterator>
Iterator findKey(Iterator first, const Iterator& last, uint32_t key, BJsonType type, bool nullIfMissing) {
    for (; first != last && !first.atEnd(); ++first) {
        QZBJsonElement e = *first;
        if (e.key() == key && e.type() == type)
            return first;
    }
    const uint8_t* null = QZBJsonIteratorBase::nullElement();
    return nullIfMissing ? Iterator(null, null + 1) : last;
}
