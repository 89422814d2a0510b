// QZAuditEntry: an audit event logged on one device and relayed to the others; this version only reads, stores
// and relays entries. DateSeen records when this device stored the entry.
#pragma once

#include "QZAuditEntry_Base.h"

class QZAuditEntry : public QZAuditEntry_Base {
public:
    using QZAuditEntry_Base::QZAuditEntry_Base;

    // Restamps DateSeen with the current UTC time on every upsert (marked modified, outside the pre-upsert
    // window's notice).
    QZDBError preUpsert(const QZUpsertData& data) override;
};
