// QZBackgroundTaskData: the copy of a registered background task that a view obtains from the task scheduler.
#pragma once

#include "QZBackgroundTask.h"

#include <cstdint>
#include <functional>
#include <string>

struct QZBackgroundTaskData {
    QZBackgroundTask* task = nullptr; // not owned
    QZBackgroundTaskProgress progress;
    std::string taskKey;  // identifying text given at registration; may be empty
    std::string taskName; // the "Task" column of the diagnostic table; left empty by the scheduler
    double startTime = 0; // registration time, platform-clock milliseconds
    uint32_t flags = 0;   // QZBackgroundTask::Flags

    void copyFrom(const QZBackgroundTaskData& other) { *this = other; }
    // True while Noisy is set and less than 2,000 ms have passed since startTime on `now`'s clock.
    bool treatAsNoisyTask(double now) const;
};
