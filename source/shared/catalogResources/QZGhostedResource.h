// QZGhostedResource: a tombstone kind this version only reads and relays; it behaves as a deletion tombstone.
#pragma once

#include "QZGhostedResource_Base.h"

class QZGhostedResource : public QZGhostedResource_Base {
public:
    using QZGhostedResource_Base::QZGhostedResource_Base;

    bool isDeleted() const override { return true; }
    // Deleting a tombstone again writes nothing.
    QZDBError deleteResource(const SourceLocation&, bool) override { return QZDBError::NoError; }
};
