// QZZeroLevelBuckets: the Merkle hash of one small record table, kept with its valid flag.
#pragma once

#include "QZHash.h"

class QZZeroLevelBuckets {
public:
    // The stored hash with its valid flag.
    QZHash getRootHash() const { return hash; }
    void setBucketHash(const QZHash& value) { hash = value; }

private:
    QZHash hash;
};
