// Platform-neutral half of the platform service: registration, hashing, bug checks, readable sizes.
#include "QZPlatformBase.h"

#include "QZAsyncWorkItemQueue.h"
#include "QZFileStream.h"
#include "QZInstrumentationLog.h"
#include "QZPreferences.h"
#include "QZThread.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>

namespace Platform {

namespace {
std::atomic<QZPlatformBase*> g_platform{nullptr};
}

QZPlatformBase* get() { return g_platform.load(std::memory_order_acquire); }

void set(QZPlatformBase* platform) { g_platform.store(platform, std::memory_order_release); }

QZPlatformBase::QZPlatformBase() = default;

QZPlatformBase::~QZPlatformBase() = default;

void QZPlatformBase::bugcheck(const char* file, int line, const char* message) {
    char text[1024];
    std::snprintf(text, sizeof text, "BugCheck: %s (%s:%d)", message ? message : "", file ? file : "", line);
    QZInstrumentation::Log::Error(text);
    if (QZPreferences::Container* preferences = prefs()) {
        preferences->uploadCatalogWithCrashReport.set(true);
        preferences->crashReportDescription.set(message ? message : "");
    }
}

bool QZPlatformBase::computeHash(const void* data, size_t length, unsigned char* digest) {
    void* context = sha1Begin();
    if (!context)
        return false;
    // The add operation takes 32-bit lengths: feed large buffers in chunks.
    constexpr size_t chunk = size_t(1) << 30;
    const auto* bytes = static_cast<const unsigned char*>(data);
    bool ok = true;
    while (ok && length > 0) {
        size_t n = std::min(length, chunk);
        ok = sha1AddData(context, bytes, static_cast<unsigned>(n));
        bytes += n;
        length -= n;
    }
    bool finished = sha1Finish(context, digest);
    return ok && finished;
}

bool QZPlatformBase::computeHashOfStream(QZFileStreamBase& stream, unsigned char* digest,
                                         const std::atomic<bool>* cancelFlag) {
    void* context = sha1Begin();
    if (!context)
        return false;
    constexpr size_t chunk = 256 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[chunk]);
    bool ok = buffer != nullptr;
    while (ok) {
        if (cancelFlag && cancelFlag->load(std::memory_order_relaxed)) {
            ok = false;
            break;
        }
        uint64_t got = 0;
        ok = stream.read(buffer.get(), chunk, &got) && sha1AddData(context, buffer.get(), static_cast<unsigned>(got));
        if (got == 0)
            break;
    }
    bool finished = sha1Finish(context, digest);
    return ok && finished;
}

std::unique_ptr<QZFileStreamBase> QZPlatformBase::openFileReaderStreamPtr(const QZFSPath& path, uint64_t offset,
                                                                          bool shareFlag, bool* emptyOut,
                                                                          bool readWhole, bool lockFlag) {
    if (path.empty())
        return nullptr;
    auto stream = std::make_unique<QZFileStream>();
    if (!stream->openFile(path, "r", offset))
        return nullptr;
    if (stream->getSize() == 0) {
        if (emptyOut)
            *emptyOut = true;
        return nullptr;
    }
    return stream;
}

void QZPlatformBase::setMainThreadSecondaryQueue(QZAsyncWorkItemQueue* queue) {
    secondaryMainQueue_.store(queue, std::memory_order_release);
}

void QZPlatformBase::addMainThreadSecondaryWorkItem(QZAsyncWorkItem* item, bool nextTick) {
    if (QZAsyncWorkItemQueue* queue = secondaryMainQueue_.load(std::memory_order_acquire))
        queue->addWorkItem(item, nextTick);
    else
        delete item;
}

void QZPlatformBase::startUIWorkerThread() {
    std::lock_guard lock(uiWorkerMutex_);
    if (uiWorkerThread_)
        return;
    uiWorkerThread_ = std::make_unique<QZThread>(QZThreadType::MainWorker, "UI WorkerThread");
    uiWorkerThread_->startThread();
}

void QZPlatformBase::shutdownUIWorkerThread() {
    std::unique_ptr<QZThread> thread;
    {
        std::lock_guard lock(uiWorkerMutex_);
        thread = std::move(uiWorkerThread_);
    }
    if (thread)
        thread->quit(true);
}

QZThread* QZPlatformBase::getUIWorkerThread() {
    std::lock_guard lock(uiWorkerMutex_);
    return uiWorkerThread_.get();
}

void QZPlatformBase::registerMainThreadId(void* thread) {
    mainThreadId_.store(thread, std::memory_order_release);
}

int getPseudoThreadId() {
    static std::atomic<int> next{2000};
    thread_local int id = next.fetch_add(1);
    return id;
}

} // namespace Platform

std::string bytesToReadableFormat(unsigned long long bytes) {
    Platform::QZPlatformBase* platform = Platform::get();
    char text[64];
    if (bytes < 1024) {
        if (platform)
            return platform->stringFromNumber(bytes) + " B";
        std::snprintf(text, sizeof text, "%f B", static_cast<double>(bytes));
        return text;
    }
    if (bytes < (1ull << 20)) {
        if (platform)
            return platform->stringFromNumber(bytes / 1024) + " KB";
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(static_cast<float>(bytes) / 1024.0f));
        return text;
    }
    const auto value = static_cast<float>(bytes);
    if (bytes < (1ull << 30))
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(value / float(1ull << 20)));
    else if (bytes < (1ull << 40))
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(value / float(1ull << 30)));
    else
        std::snprintf(text, sizeof text, "%.3f TB", static_cast<double>(value / float(1ull << 40)));
    return text;
}
