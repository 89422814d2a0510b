// QZWorkItemInstrumentation: the timing record of one work item, filled in as the item runs and handed to an
// aggregate instrumenter when it finishes.
#pragma once

#include "SourceLocation.h"

#include <chrono>

struct QZWorkItemInstrumentation {
    using Instant = std::chrono::steady_clock::time_point;

    // A record for work queued at `location` at `created`, carrying `flag`; not started yet.
    QZWorkItemInstrumentation(const SourceLocation& location, Instant created, bool flag = false)
        : created(created), location(location), flag(flag) {}

    Instant created;
    Instant dequeued{}; // zero until the item is taken from its queue
    Instant started{};  // zero until the item starts running
    Instant finished{}; // zero until the item's work has returned
    SourceLocation location;
    bool reported = false;
    bool flag;
};
