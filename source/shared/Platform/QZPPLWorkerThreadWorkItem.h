// QZPPLWorkerThreadWorkItem: one task-library callback queued on a worker thread or in the batch pool.
#pragma once

#include "QZPPLXWorkItem.h"

class QZPPLWorkerThreadWorkItem : public QZPPLXWorkItem {
public:
    using QZPPLXWorkItem::QZPPLXWorkItem;

    // Records the executing thread, runs the callback inside its trace scope and records the run. Always true.
    bool execute() override;
};
