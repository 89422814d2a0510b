// QZBackgroundTask: a piece of background work shown to the user, registered with the task scheduler, which
// polls its progress and tells the listeners (BackgroundTaskNotifications) when it comes, moves and goes.
#pragma once

#include "QZString.h"

#include <cstdint>
#include <string>

class QZBaseEvent;

// Lower numbers are more important.
enum class QZBackgroundTaskCategory : uint32_t {
    CatalogRecovery = 0,
    FileRecovery = 1,
    FileSystemGlueDelete = 2,
    ImportCatalogReplicator = 3,
    FileSystemOperation = 4,
    PersistedTaskScheduler = 5,
    FileReplicatorPreviewGenerationScanner = 6,
    MinorReplicator = 7,
    Stamper = 8,
    CacheCleanup = 9,
    FaceDetectionAndPlaceLookup = 10,
    CalendarAndAddressBook = 11,
    MinorTask = 13,
};

// The category as the diagnostic table prints it; the decimal number for values without a name.
std::string toString(QZBackgroundTaskCategory category);

// A progress report.
struct QZBackgroundTaskProgress {
    uint32_t state = 0; // compared when looking for a change; tasks usually leave it 0
    int64_t processed = 0;
    int64_t toProcess = 0;
    bool totalsPending = false; // the task is still counting its total
};

class QZBackgroundTask {
public:
    enum Flags : uint32_t {
        Noisy = 0x2,             // hidden from views for its first 2,000 ms
        HideCancelButton = 0x4,  // read by the views only
        Cancellable = 0x8,       // cancelled by stopCancellableTasks
        NoSleepPrevention = 0x10 // never prevents sleep
    };
    using SortOrder = uint32_t;

    virtual ~QZBackgroundTask() = default;
    virtual QZBackgroundTaskCategory getTaskCategory() = 0;
    // The text shown to the user.
    virtual void getDescription(QZString& description) = 0;
    // Fills `progress`; true when the task has finished.
    virtual bool getProgress(QZBackgroundTaskProgress* progress) = 0;
    virtual void cancelTask() = 0;
    virtual void onEvent(QZBaseEvent* /*event*/) {}
    virtual bool isSyncTask() { return false; }
    virtual void getShortDescription(QZString& description) { getDescription(description); }

    // The text filled by getDescription.
    QZString description() {
        QZString text;
        getDescription(text);
        return text;
    }
};

// Listener of the scheduler's background-task registry; called on the main thread (progress on the ticking thread)
// with the registry's mutex held.
class BackgroundTaskNotifications {
public:
    virtual ~BackgroundTaskNotifications() = default;
    virtual void onTaskAdded(void* key) = 0;
    virtual void onTaskRemoved(void* key) = 0;
    virtual void onTaskProgress(void* key) = 0;
};
