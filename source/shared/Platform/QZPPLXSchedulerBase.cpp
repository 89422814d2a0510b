// The text form shared by the task-library schedulers.
#include "QZPPLXSchedulerBase.h"

std::string QZPPLXSchedulerBase::toString() const {
    return QZObject::toString() + " (" + ScheduledToRunToString(state()) + ") - " +
           location_.toString(std::chrono::milliseconds(25));
}
