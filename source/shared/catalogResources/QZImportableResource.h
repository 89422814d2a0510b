// QZImportableResource: the base of the records that imports create (media, containers): their import session,
// categories and importing device.
#pragma once

#include "QZImportableResource_Base.h"

class QZImportableResource : public QZImportableResource_Base {
public:
    using QZImportableResource_Base::QZImportableResource_Base;

    // A new record stored locally without an importing device gets this device's id; kinds call this first.
    QZDBError preUpsert(const QZUpsertData& data) override;
};
