// QZPersistedJobEvent: the application event "PersistedJobNotification" (154), addressed to one persisted job of
// one catalog; the persisted jobs service passes it to that job.
#pragma once

#include "QZBaseEvent.h"

#include <cstdint>

class QZPersistedJobEvent : public QZBaseEvent {
public:
    static constexpr int kPersistedJobNotification = 154;

    // An event for the job with serial number `jobId` in the queue of the catalog `catalogIdentity`.
    QZPersistedJobEvent(uint64_t catalogIdentity, uint32_t jobId)
        : QZBaseEvent(kPersistedJobNotification), catalogIdentity(catalogIdentity), id(jobId) {}

    uint64_t catalogIdentity;
    uint32_t id;
};
