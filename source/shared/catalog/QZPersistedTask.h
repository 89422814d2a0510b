// QZPersistedTask: one row of the catalog table PersistedTasks in memory: work that must survive a restart,
// handed by the catalog to the delegate subscribed for the row's category.
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

class QZCatalog;

// The category of a row; as an argument, All stands for every category and never names a row.
enum class PersistedTaskCategory : uint32_t { All = 0, FileSystemCleanup = 1, PersistedJobs = 100 };

class QZPersistedTask {
public:
    // A row not yet inserted (Id 0) of `category` with `action` and `data`; no class name, parameters or payload,
    // Priority 1.
    QZPersistedTask(std::weak_ptr<QZCatalog> catalog, PersistedTaskCategory category, uint32_t action,
                    std::string data);
    QZPersistedTask(const QZPersistedTask&) = default;
    QZPersistedTask& operator=(const QZPersistedTask&) = default;

    uint32_t Id = 0;
    PersistedTaskCategory Category = PersistedTaskCategory::All;
    uint32_t Action = 0;
    std::string Data;
    std::string JobClassName;
    std::string JobParams;
    QZBJsonRWBase<QZBJsonVectorBuffer<128>> Params;
    uint32_t Priority = 1;
    // Not stored.
    std::weak_ptr<QZCatalog> catalog;
    uint32_t attempts = 0;
};
