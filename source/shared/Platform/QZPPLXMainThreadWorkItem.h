// QZPPLXMainThreadWorkItem: one task-library callback queued on the application main thread.
#pragma once

#include "QZPPLXWorkItem.h"

class QZPPLXMainThreadWorkItem : public QZPPLXWorkItem {
public:
    using QZPPLXWorkItem::QZPPLXWorkItem;

    // Runs the callback inside its trace scope and records the run. Always true.
    bool execute() override;
};
