// QZPersistedJobBgTask: the job queue's progress entry.
#include "QZPersistedJobBgTask.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZTaskScheduler.h"

#include <utility>

QZPersistedJobBgTask::QZPersistedJobBgTask(const std::string& catalogName, QZTaskScheduler* scheduler)
    : catalogName(catalogName), scheduler(scheduler) {}

void QZPersistedJobBgTask::setProgress(unsigned long long count, QZString text) {
    // integration: post to QZSpecialContexts::AppMainThread once the application object exists.
    std::lock_guard lock(mutex);
    description = std::move(text);
    if (count > 0) {
        if (!handle && scheduler) {
            QZInstrumentation::PersistedJob::BackgroundTaskVisible(catalogName);
            const std::string key = description.translate() + catalogName;
            handle = scheduler->addBackgroundTask(1, this, key.c_str(), 6);
        }
        current = count;
        if (maximum < count)
            maximum = count;
        return;
    }
    if (handle && scheduler) {
        QZInstrumentation::PersistedJob::BackgroundTaskHidden(catalogName);
        scheduler->removeBackgroundTask(handle);
        handle = nullptr;
    }
    current = 0;
    maximum = 0;
}

void QZPersistedJobBgTask::getDescription(QZString& text) {
    std::lock_guard lock(mutex);
    text = QZString(description.translate() + catalogName);
}

bool QZPersistedJobBgTask::getProgress(QZBackgroundTaskProgress* progress) {
    if (QZEnvironment::getAppService()->isSafeModeOn())
        return true;
    const uint64_t left = current;
    const uint64_t most = maximum;
    progress->state = 0;
    progress->processed = static_cast<int64_t>(most - left);
    progress->toProcess = static_cast<int64_t>(most);
    return left == 0;
}

bool QZPersistedJobBgTask::isRegistered() const {
    std::lock_guard lock(mutex);
    return handle != nullptr;
}
