// Document-level reading of binary JSON: iterators over the whole document, equality, flat key search.
#include "QZBJson.h"

#include <cstring>

QZBJsonCheckedIterator QZBJson::null_iterator() {
    const uint8_t* p = QZBJsonIteratorBase::nullElement();
    return QZBJsonCheckedIterator(p, p + 1);
}

QZBJsonCheckedIterator QZBJson::get_begin() const {
    std::span<const uint8_t> b = bytes();
    if (b.empty())
        return QZBJsonCheckedIterator();
    return QZBJsonCheckedIterator(b.data(), b.data() + b.size());
}

QZBJsonCheckedIterator QZBJson::get_end() const {
    std::span<const uint8_t> b = bytes();
    if (b.empty())
        return QZBJsonCheckedIterator();
    const uint8_t* end = b.data() + b.size();
    return QZBJsonCheckedIterator(end, end);
}

bool QZBJson::operator==(const QZBJson& other) const {
    std::span<const uint8_t> a = bytes();
    std::span<const uint8_t> b = other.bytes();
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

QZBJsonCheckedIterator QZBJson::findKey(uint32_t key, bool nullIfMissing) const {
    return ::findKey(get_begin(), get_end(), key, nullIfMissing);
}

QZBJsonCheckedScopedIterator QZBJson::scoped() const {
    const QZBJsonCheckedIterator begin = get_begin();
    return QZBJsonCheckedScopedIterator(begin);
}
