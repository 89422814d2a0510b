// QZServices: the process-wide registry of the application-level services.
#pragma once

#include "QZBatchService.h"

#include <atomic>

class QZPersistedJobsService;

class QZServices {
public:
    // The registry, made on first use. Never null.
    static QZServices* get();

    // The batch service; it runs items once init() was called on it.
    QZBatchService* getBatchService() { return &batch_; }
    // The persisted jobs service registered by its owner (not owned); null while none is. Null unregisters.
    QZPersistedJobsService* getPersistedJobsService() { return persistedJobs_.load(); }
    void setPersistedJobsService(QZPersistedJobsService* service) { persistedJobs_.store(service); }

private:
    QZServices() = default;

    QZBatchService batch_;
    std::atomic<QZPersistedJobsService*> persistedJobs_{nullptr};
};
