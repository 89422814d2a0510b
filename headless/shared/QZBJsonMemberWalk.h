// QZBJsonMemberWalk: the steps that the readers of stored records take over a flat checked iterator: stepping
// into a container, over a member (a container whole), stopping at an end element, and keeping a walk inside
// the range a caller hands over. Every step is the iterator's own checked step, so damaged bytes end the walk.
#pragma once

#include "QZBJsonCheckedIterator.h"

class QZBJsonMemberWalk {
public:
    // True at the end of the range or on an end element.
    static bool atStop(const QZBJsonCheckedIterator& it) { return it.atEnd() || (*it).isEnd(); }

    // Steps to the next element in byte order; nothing at the end.
    static void next(QZBJsonCheckedIterator& it) {
        if (!it.atEnd())
            ++it;
    }

    // Steps past the element at `it`, an array or object whole. A container that does not close leaves `it` at
    // the end (reported by the iterator).
    static void skip(QZBJsonCheckedIterator& it) {
        if (!it.atEnd() && (*it).isContainerStart())
            it = it.extent();
        next(it);
    }

    // When the element at `it` opens a container of `type`: steps to its first member (or its end element) and
    // returns true. Otherwise leaves `it` and returns false.
    static bool enter(QZBJsonCheckedIterator& it, BJsonType type) {
        if (it.atEnd() || (*it).type() != type)
            return false;
        ++it;
        return true;
    }

    // The end of `it`'s range, as an iterator: what a reader handed the rest of a walk gets as its end.
    static QZBJsonCheckedIterator endOf(const QZBJsonCheckedIterator& it) {
        return QZBJsonCheckedIterator(it.endPosition(), it.endPosition());
    }

    // A walk from `it` that goes no further than `end` when `end` lies inside `it`'s document; otherwise `it`.
    static QZBJsonCheckedIterator bounded(const QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
        const uint8_t* limit = end.current();
        if (limit >= it.current() && limit < it.endPosition())
            return QZBJsonCheckedIterator(it.current(), limit);
        return it;
    }

    // The position `walk` (made by bounded from `it`) reached, in `it`'s whole document.
    static QZBJsonCheckedIterator restored(const QZBJsonCheckedIterator& walk, const QZBJsonCheckedIterator& it) {
        if (walk.endPosition() == it.endPosition())
            return walk;
        return QZBJsonCheckedIterator(walk.current(), it.endPosition());
    }
};
