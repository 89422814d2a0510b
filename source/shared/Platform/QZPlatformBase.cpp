// Platform-neutral half of the platform service: registration, hashing, bug checks, readable sizes.
#include "QZPlatformBase.h"

#include "QZAsyncWorkItemQueue.h"
#include "QZFileStream.h"
#include "QZInstrumentationEvents.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentation_base.h"
#include "QZPreferences.h"
#include "QZThread.h"
#include "QZTickDispatchProvider.h"
#include "QZTickDispatchScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <pplx/pplxtasks.h>
#include <pthread.h>

namespace Platform {

namespace {
std::atomic<QZPlatformBase*> g_platform{nullptr};

// Thread identity: the declared kind and the pseudo id of each thread, and the next number per kind.
constexpr int kUnassignedType = static_cast<int>(QZThreadType::Unassigned);
thread_local QZThreadType t_threadType = QZThreadType::Unassigned;
thread_local int t_pseudoThreadId = 0; // 0: none assigned yet
std::recursive_mutex g_threadIdMutex;  // guards g_maxThreadId
int32_t g_maxThreadId[kUnassignedType + 1] = {};

// Thread-local records and how many were handed out (saturating at 255).
thread_local std::unique_ptr<QZPlatformBase::ThreadLocalData> t_record;
std::atomic<uint8_t> g_tlsIndexCounter{0};

std::atomic<uint32_t> g_asyncHandleCounter{0};
} // namespace

QZPlatformBase* get() { return g_platform.load(std::memory_order_acquire); }

void set(QZPlatformBase* platform) { g_platform.store(platform, std::memory_order_release); }

QZPlatformBase::QZPlatformBase() = default;

QZPlatformBase::~QZPlatformBase() { uninitLazyWorkerContext(); }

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
    QZAsyncWorkItemQueue* queue = secondaryMainQueue_.load(std::memory_order_acquire);
    if (!queue) {
        delete item;
        return;
    }
    // An item that hands itself on from a thread's run: that thread must forget it first.
    if (QZThread* owner = item->getOwnerThread()) {
        item->setOwnerThread(nullptr);
        owner->clearWorkItem(item);
    }
    queue->addWorkItem(item, nextTick);
}

// === Task contexts: the primary main-thread queue and the lazy worker ===
void QZPlatformBase::setMainThreadQueue(QZAsyncWorkItemQueue* queue) {
    registerMainThreadId(getCurrentThreadId());
    mainQueue_.store(queue, std::memory_order_release);
}

_QZAsyncHandle* QZPlatformBase::addMainThreadWorkItem(QZAsyncWorkItem* item) {
    QZAsyncWorkItemQueue* queue = mainQueue_.load(std::memory_order_acquire);
    if (!queue) {
        delete item;
        return nullptr;
    }
    if (QZThread* owner = item->getOwnerThread()) {
        item->setOwnerThread(nullptr);
        owner->clearWorkItem(item);
    }
    return queue->addWorkItem(item, false);
}

void QZPlatformBase::initLazyWorkerContext(std::chrono::nanoseconds period, int threshold) {
    uninitLazyWorkerContext();
    std::lock_guard lock(lazyWorkerMutex_);
    if (!lazyWorkerCancellation_)
        lazyWorkerCancellation_ = std::make_unique<pplx::cancellation_token_source>();
    auto provider = std::make_shared<QZTickDispatchProvider>(lazyWorkerCancellation_->get_token());
    provider->start(QZThreadType::LazyWorker, "Lazy WorkerThread", period);
    provider->getTickThread()->setAutoInterruptThreshold(threshold);
    lazyWorker_ = std::move(provider);
}

void QZPlatformBase::uninitLazyWorkerContext() {
    std::shared_ptr<QZTickDispatchProvider> provider;
    {
        std::lock_guard lock(lazyWorkerMutex_);
        if (lazyWorkerCancellation_)
            lazyWorkerCancellation_->cancel();
        lazyWorkerCancellation_ = std::make_unique<pplx::cancellation_token_source>();
        provider = std::move(lazyWorker_);
    }
    if (provider)
        provider->stop();
}

pplx::task_options QZPlatformBase::getLazyWorkerContext(const SourceLocation& location, std::string name) {
    std::shared_ptr<QZTickDispatchProvider> provider;
    {
        std::lock_guard lock(lazyWorkerMutex_);
        provider = lazyWorker_;
    }
    if (provider)
        return provider->getTickThreadContext(name, location, false);
    return std::make_shared<QZTickDispatchScheduler>(std::move(name), location, nullptr, false)->getTaskContext();
}

// === end of task contexts ===

void QZPlatformBase::startUIWorkerThread() {
    std::lock_guard lock(uiWorkerMutex_);
    if (uiWorkerThread_)
        return;
    uiWorkerThread_ = std::make_unique<QZThread>(QZThreadType::UIWorker, "UI WorkerThread");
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

void QZPlatformBase::setCurrentThreadName(const std::string& name) {
    getTLS()->threadName = name;
    QZInstrumentation::Platform::setThreadName(static_cast<int>(QZInstrumentation_base::GetEtmThreadId()), name);
}

void QZPlatformBase::setCurrentThreadLowPriority() {}

QZPlatformBase::ThreadLocalData* QZPlatformBase::getTLS() {
    if (!t_record) {
        uint8_t count = g_tlsIndexCounter.load();
        while (count != 255 && !g_tlsIndexCounter.compare_exchange_weak(count, uint8_t(count + 1))) {
        }
        t_record = std::make_unique<ThreadLocalData>();
        t_record->index = count == 255 ? 255 : uint8_t(count + 1);
    }
    return t_record.get();
}

void QZPlatformBase::freeTLS() { t_record.reset(); }

void QZPlatformBase::clearThreadLocals() {
    t_pseudoThreadId = 0;
    t_threadType = QZThreadType::Unassigned;
    freeTLS();
}

void QZPlatformBase::onThreadExited() { clearThreadLocals(); }

_QZAsyncHandle* QZPlatformBase::getNextAsyncHandle() {
    uint32_t value = g_asyncHandleCounter.fetch_add(1) + 1;
    if (value == 0)
        value = g_asyncHandleCounter.fetch_add(1) + 1;
    return reinterpret_cast<_QZAsyncHandle*>(static_cast<uintptr_t>(value));
}

int getPseudoThreadId() {
    if (t_pseudoThreadId != 0)
        return t_pseudoThreadId;
    std::lock_guard lock(g_threadIdMutex);
    int type = static_cast<int>(t_threadType);
    if (type < 0 || type > kUnassignedType)
        type = kUnassignedType;
    int number = g_maxThreadId[type];
    if (number == 999 || (number == 9 && type != static_cast<int>(QZThreadType::NewThread))) {
        type = kUnassignedType;
        number = g_maxThreadId[type];
    }
    if (type == 0 && number == 0)
        number = 1; // id 0 means none
    g_maxThreadId[type] = number + 1;
    t_pseudoThreadId = type * 10 + number;
    return t_pseudoThreadId;
}

void setThreadType(QZThreadType type) { t_threadType = type; }

QZThreadType getThreadType() { return t_threadType; }

void* currentThreadId() { return reinterpret_cast<void*>(::pthread_self()); }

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
