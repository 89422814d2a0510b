// QZDeletedResource: the tombstone that takes the place of a deleted resource, with its hash and row id, and
// replicates the deletion. The path it carries lives only for its local upsert.
#pragma once

#include "QZDeletedResource_Base.h"

class QZDeletedResource : public QZDeletedResource_Base {
public:
    using QZDeletedResource_Base::QZDeletedResource_Base;

    bool isDeleted() const override { return true; }
    // Deleting a tombstone again writes nothing.
    QZDBError deleteResource(const SourceLocation&, bool) override { return QZDBError::NoError; }

    // The path handed to the deleted record's wasJustDeleted; not stored, not replicated.
    const QZFSPath& getPath() const { return path_; }
    void setPath(const QZFSPath& path) { path_ = path; }

private:
    QZFSPath path_;
};
