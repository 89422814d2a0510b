// QZServices: the process-wide registry of the application-level services.
#pragma once

#include "QZBatchService.h"

class QZServices {
public:
    // The registry, made on first use. Never null.
    static QZServices* get();

    // The batch service; it runs items once init() was called on it.
    QZBatchService* getBatchService() { return &batch_; }

private:
    QZServices() = default;

    QZBatchService batch_;
};
