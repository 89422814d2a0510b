// QZPersistedJobBgTask: the entry of one catalog's job queue in the task scheduler's list of background tasks:
// shown while jobs are queued, with the jobs done out of the most queued since the list was last empty.
#pragma once

#include "QZBackgroundTask.h"
#include "QZString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class QZTaskScheduler;

class QZPersistedJobBgTask : public QZBackgroundTask, public std::enable_shared_from_this<QZPersistedJobBgTask> {
public:
    // The task of the queue of `catalogName`; registered with `scheduler` (may be null: never registered).
    explicit QZPersistedJobBgTask(const std::string& catalogName, QZTaskScheduler* scheduler = nullptr);

    // Records `count` jobs still to run with the progress text `description`. A count above 0 registers the
    // task when it is not registered and raises the maximum; 0 unregisters it and resets both counts.
    void setProgress(unsigned long long count, QZString description);

    QZBackgroundTaskCategory getTaskCategory() override { return QZBackgroundTaskCategory::MinorTask; }
    // The progress text followed by the catalog name.
    void getDescription(QZString& description) override;
    // Done: maximum minus current, out of maximum; true when no job is left. Finished in safe mode.
    bool getProgress(QZBackgroundTaskProgress* progress) override;
    void cancelTask() override {}
    bool isRegistered() const;

    const std::string catalogName;
    std::atomic<uint64_t> current{0};
    std::atomic<uint64_t> maximum{0};

private:
    QZTaskScheduler* scheduler;
    mutable std::mutex mutex; // guards description and handle
    QZString description{"Updating catalog "};
    void* handle = nullptr;
};
