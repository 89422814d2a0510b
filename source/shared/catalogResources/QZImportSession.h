// QZImportSession: one import: when it started and ended, where it came from and on which device it ran.
#pragma once

#include "QZImportSession_Base.h"

class QZImportSession : public QZImportSession_Base {
public:
    using QZImportSession_Base::QZImportSession_Base;

    // A local upsert stamps DeviceId with this device's id, replacing any earlier value.
    QZDBError preUpsert(const QZUpsertData& data) override;
};
