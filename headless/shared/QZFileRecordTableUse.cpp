// Marking the table entries that file records use.
#include "QZFileRecordTableUse.h"

#include <algorithm>

namespace {

bool allMarked(const std::vector<bool>& used) {
    return std::all_of(used.begin(), used.end(), [](bool u) { return u; });
}

} // namespace

QZFileRecordTableUse::QZFileRecordTableUse(const QZFileRecordTables& tables)
    : tables_(tables), hashUsed_(tables.hashes().size()), stringUsed_(tables.strings().size()) {}

void QZFileRecordTableUse::markHash(uint16_t ref) {
    if (tables_.isHashIndex(ref))
        hashUsed_[ref] = true;
}

void QZFileRecordTableUse::markString(uint16_t ref) {
    if (tables_.isStringIndex(ref))
        stringUsed_[ref] = true;
}

bool QZFileRecordTableUse::allHashesUsed() const {
    return allMarked(hashUsed_);
}

bool QZFileRecordTableUse::allStringsUsed() const {
    return allMarked(stringUsed_);
}
