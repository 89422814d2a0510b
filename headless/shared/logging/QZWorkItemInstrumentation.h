// QZWorkItemInstrumentation: the timing record of one work item, filled in as the item runs and handed to
// an aggregate instrumenter when it finishes.
#pragma once

#include "SourceLocation.h"

#include <chrono>

struct QZWorkItemInstrumentation {
    using Instant = std::chrono::steady_clock::time_point;

    // A record for work made at `location` at `created`; not started yet.
    QZWorkItemInstrumentation(const SourceLocation& location, Instant created) : location(location), created(created) {}

    SourceLocation location;
    Instant created;
    Instant started{};  // zero until the item starts running
    Instant finished{}; // zero until the item's work has returned
};
