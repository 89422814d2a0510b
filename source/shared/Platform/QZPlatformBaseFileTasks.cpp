// The platform service's asynchronous copy and move: checks, path locks and the platform layer's system copy, run
// on the scheduler of the caller's task options.
#include "QZPlatformBase.h"

#include "QZInstrumentationPlatform.h"
#include "QZProgress.h"

namespace Platform {

pplx::task<FileOperationResult> QZPlatformBase::copyFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options,
                                                              std::weak_ptr<QZProgress> progress, bool lockPaths) {
    QZInstrumentation::Platform::copyFileAsync(source.path, destination.path, lockPaths);
    return fileTaskAsync(source, destination, std::move(options), std::move(progress), lockPaths, false);
}

pplx::task<FileOperationResult> QZPlatformBase::moveFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options,
                                                              std::weak_ptr<QZProgress> progress, bool lockPaths) {
    QZInstrumentation::Platform::moveFileAsync(source.path, destination.path, lockPaths);
    return fileTaskAsync(source, destination, std::move(options), std::move(progress), lockPaths, true);
}

pplx::task<FileOperationResult> QZPlatformBase::fileTaskAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options,
                                                              std::weak_ptr<QZProgress> progress, bool lockPaths,
                                                              bool move) {
    if (source == destination || source.empty() || destination.empty() ||
        (move && (source.isDirectory() || destination.isDirectory())))
        return pplx::task_from_result(FileOperationResult::NotSupported);
    pplx::cancellation_token token = options.get_cancellation_token();
    auto body = [this, source, destination, progress, lockPaths, move, token]() {
        FileOperationResult result = FileOperationResult::Success;
        if (!doesFileExist(source))
            result = FileOperationResult::SourceMissing;
        else if (!doesFileExist(destination.getParent()))
            result = FileOperationResult::DestinationFolderMissing;
        else if (doesFileExist(destination))
            result = FileOperationResult::DestinationExists;
        else if (lockPaths && !lockFile(source, move, true))
            result = FileOperationResult::SourceLocked;
        else if (lockPaths && !lockFile(destination, true, true)) {
            unlockFile(source, move);
            result = FileOperationResult::DestinationLocked;
        } else {
            // The progress counts the source's bytes; a source of no bytes reports nothing.
            const uint64_t total = source.getFileSize();
            if (auto alive = progress.lock(); alive && total != 0)
                alive->setTotalUnitCount(total);
            auto report = [progress, total](long long copied) {
                if (auto alive = progress.lock(); alive && total != 0 && copied >= 0)
                    alive->setCompletedUnitCount(static_cast<unsigned long long>(copied));
            };
            result = move ? moveFileAsyncInternal(source, destination, report, token)
                          : copyFileAsyncInternal(source, destination, report, token);
            if (lockPaths) {
                unlockFile(source, move);
                unlockFile(destination, true);
            }
        }
        if (result != FileOperationResult::Success) {
            if (move)
                QZInstrumentation::Platform::moveFileAsyncFailed(source.path, destination.path, lockPaths,
                                                                 static_cast<int>(result));
            else
                QZInstrumentation::Platform::copyFileAsyncFailed(source.path, destination.path, lockPaths,
                                                                 static_cast<int>(result));
        }
        return result;
    };
    return pplx::create_task(body, options);
}

} // namespace Platform
