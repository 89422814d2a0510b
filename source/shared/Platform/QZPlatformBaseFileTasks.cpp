// The platform service's asynchronous copy and move: checks, path locks and the platform layer's system copy, run
// on the scheduler of the caller's task options.
#include "QZPlatformBase.h"

#include "QZInstrumentationPlatform.h"

namespace Platform {

pplx::task<FileOperationResult> QZPlatformBase::copyFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options,
                                                              std::weak_ptr<QZProgress> /*progress*/, bool lockPaths) {
    QZInstrumentation::Platform::copyFileAsync(source.path, destination.path, lockPaths);
    return fileTaskAsync(source, destination, std::move(options), lockPaths, false);
}

pplx::task<FileOperationResult> QZPlatformBase::moveFileAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options,
                                                              std::weak_ptr<QZProgress> /*progress*/, bool lockPaths) {
    QZInstrumentation::Platform::moveFileAsync(source.path, destination.path, lockPaths);
    return fileTaskAsync(source, destination, std::move(options), lockPaths, true);
}

pplx::task<FileOperationResult> QZPlatformBase::fileTaskAsync(const QZFSPath& source, const QZFSPath& destination,
                                                              pplx::task_options options, bool lockPaths, bool move) {
    if (source == destination || source.empty() || destination.empty() ||
        (move && (source.isDirectory() || destination.isDirectory())))
        return pplx::task_from_result(FileOperationResult::NotSupported);
    pplx::cancellation_token token = options.get_cancellation_token();
    auto body = [this, source, destination, lockPaths, move, token]() {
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
            auto progress = [](long long) {};
            result = move ? moveFileAsyncInternal(source, destination, progress, token)
                          : copyFileAsyncInternal(source, destination, progress, token);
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
