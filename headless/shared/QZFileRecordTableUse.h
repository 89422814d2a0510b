// QZFileRecordTableUse: which entries of a media's file-record tables the records still refer to, so that
// compacting rebuilds a table only when some entry has fallen out of use.
#pragma once

#include "QZFileRecordTables.h"

#include <cstdint>
#include <vector>

class QZFileRecordTableUse {
public:
    // No entry of `tables` marked yet; `tables` must not grow while this is in use.
    explicit QZFileRecordTableUse(const QZFileRecordTables& tables);

    // Marks the entry `ref` refers to; references that are no table index (empty, interned) are ignored.
    void markHash(uint16_t ref);
    void markString(uint16_t ref);

    // True when every entry of the table is marked (an empty table included).
    bool allHashesUsed() const;
    bool allStringsUsed() const;

private:
    const QZFileRecordTables& tables_;
    std::vector<bool> hashUsed_;
    std::vector<bool> stringUsed_;
};
