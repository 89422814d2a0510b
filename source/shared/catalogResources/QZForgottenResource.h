// QZForgottenResource: the tombstone of a resource this library no longer tracks; the forgotten record's kind
// forgets rather than deletes what depends on it. Deleting it writes a deletion tombstone.
#pragma once

#include "QZForgottenResource_Base.h"

class QZForgottenResource : public QZForgottenResource_Base {
public:
    using QZForgottenResource_Base::QZForgottenResource_Base;

    bool isDeleted() const override { return true; }

    // The path handed to the forgotten record's wasJustDeleted; not stored, not replicated.
    const QZFSPath& getPath() const { return path_; }
    void setPath(const QZFSPath& path) { path_ = path; }

private:
    QZFSPath path_;
};
