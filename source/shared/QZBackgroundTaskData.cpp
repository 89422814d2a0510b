// QZBackgroundTaskData: the noisy-task window.
#include "QZBackgroundTaskData.h"

bool QZBackgroundTaskData::treatAsNoisyTask(double now) const {
    return (flags & QZBackgroundTask::Noisy) != 0 && now - startTime < 2000.0;
}
