// QZPersistedTask: a PersistedTasks row in memory.
#include "QZPersistedTask.h"

#include <utility>

QZPersistedTask::QZPersistedTask(std::weak_ptr<QZCatalog> catalog, PersistedTaskCategory category, uint32_t action,
                                 std::string data)
    : Category(category), Action(action), Data(std::move(data)), catalog(std::move(catalog)) {}
