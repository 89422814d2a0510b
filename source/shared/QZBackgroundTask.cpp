// QZBackgroundTask: category texts.
#include "QZBackgroundTask.h"

std::string toString(QZBackgroundTaskCategory category) {
    switch (category) {
    case QZBackgroundTaskCategory::CatalogRecovery:
        return "CatalogRecovery";
    case QZBackgroundTaskCategory::FileRecovery:
        return "FileRecovery";
    case QZBackgroundTaskCategory::FileSystemGlueDelete:
        return "FileSystemGlueDelete";
    case QZBackgroundTaskCategory::ImportCatalogReplicator:
        return "Import/CatalogReplicator";
    case QZBackgroundTaskCategory::FileSystemOperation:
        return "FileSystemOperation";
    case QZBackgroundTaskCategory::PersistedTaskScheduler:
        return "PersistedTaskScheduler";
    case QZBackgroundTaskCategory::FileReplicatorPreviewGenerationScanner:
        return "FileReplicator|PreviewGeneration|Scanner";
    case QZBackgroundTaskCategory::MinorReplicator:
        return "MinorReplicator";
    case QZBackgroundTaskCategory::Stamper:
        return "Stamper";
    case QZBackgroundTaskCategory::CacheCleanup:
        return "CacheCleanup";
    case QZBackgroundTaskCategory::FaceDetectionAndPlaceLookup:
        return "FaceDetectionAndPlaceLookup";
    case QZBackgroundTaskCategory::CalendarAndAddressBook:
        return "CalendarAndAddressBook";
    case QZBackgroundTaskCategory::MinorTask:
        return "MinorTask";
    }
    return std::to_string(static_cast<uint32_t>(category));
}
