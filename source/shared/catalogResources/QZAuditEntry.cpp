// QZAuditEntry: the stamp of when this device stored the entry.
#include "QZAuditEntry.h"

namespace {

constexpr int32_t kDateSeenField = 4;

} // namespace

QZDBError QZAuditEntry::preUpsert(const QZUpsertData& data) {
    const QZDBError result = QZResource::preUpsert(data);
    m_DateSeen = QZDateTime::utcNow();
    markFieldModified(kDateSeenField);
    return result;
}
