// Platform-neutral half of the platform service: lifecycle, main-thread queues, UI worker, thread identity,
// sleep requests, bug checks, command-line facts, hashing and readable sizes.
#include "QZPlatformBase.h"

#include "QZAppServiceCallbacks.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZEnvironment.h"
#include "QZFileStream.h"
#include "QZInstrumentationAppError.h"
#include "QZInstrumentationPlatform.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentation_base.h"
#include "QZPreferences.h"
#include "QZServiceClassOf.h"
#include "QZString.h"
#include "QZStringUtilSplit.h"
#include "QZThread.h"
#include "QZTickDispatchProvider.h"
#include "QZTickDispatchScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <pplx/pplxtasks.h>
#include <pthread.h>

namespace Platform {

namespace {
std::atomic<QZPlatformBase*> g_platform{nullptr};

// Origin of getUptime: taken while the program's static data is set up.
const std::chrono::system_clock::time_point g_startTime = std::chrono::system_clock::now();

// Thread identity: the declared kind and the pseudo id of each thread, and the next number per kind.
constexpr int kUnassignedType = static_cast<int>(QZThreadType::Unassigned);
thread_local QZThreadType t_threadType = QZThreadType::Unassigned;
thread_local int t_pseudoThreadId = 0; // 0: none assigned yet
std::recursive_mutex g_threadIdMutex;  // guards g_maxThreadId
int32_t g_maxThreadId[kUnassignedType + 1] = {};

// The calling thread's record.
thread_local std::unique_ptr<QZPlatformBase::ThreadLocalData> t_record;

// An item that a thread's run hands on must be forgotten by that thread first.
void detachFromOwner(QZAsyncWorkItem* item) {
    if (QZThread* owner = item->getOwnerThread()) {
        item->setOwnerThread(nullptr);
        owner->clearWorkItem(item);
    }
}

_QZAsyncHandle* postTo(QZAsyncWorkItemQueue* queue, QZAsyncWorkItem* item, bool nextTick) {
    if (!queue) {
        delete item;
        return nullptr;
    }
    detachFromOwner(item);
    return queue->addWorkItem(item, nextTick);
}

bool isSafeModeOn() {
    return QZEnvironment::getAppService()->isSafeModeOn();
}
} // namespace

QZPlatformBase* get() {
    return g_platform.load(std::memory_order_acquire);
}

QZPlatformBase::QZPlatformBase() {
    tlsIndexCounter.exchange(0);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    deletionWhitelistNames = {"thumbs.db",   "picasa.ini",  "ds_store",    ".ds_store", "._.ds_store",
                              "folder.json", "desktop.ini", ".picasa.ini", "album.ofa"};
    deletionWhitelistEndings = {".quozelbak", ".xmp"};
}

QZPlatformBase::~QZPlatformBase() {
    QZPlatformBase* self = this;
    g_platform.compare_exchange_strong(self, nullptr);
    uninitLazyWorkerContext();
    shutdownUIWorkerThread();
    freeTLS();
}

// === Lifecycle ===

QZServiceStartResult QZPlatformBase::aboutToBeStarted(const Params& params) {
    if (params.identifier.serviceClass == QZServiceClassOf<QZPlatformBase>::value)
        g_platform.store(this, std::memory_order_release);
    return 0;
}

QZServiceStartResult QZPlatformBase::stop(const Params&) {
    uninitLazyWorkerContext();
    shutdownUIWorkerThread();
    return 0;
}

bool QZPlatformBase::init() {
    if (QZPreferences::Container* preferences = prefs()) {
        const std::string whitelist = preferences->fileDeletionWhitelist.get();
        if (!whitelist.empty()) {
            for (std::string& piece : QZStringUtil::split(whitelist, ',')) {
                const bool isEnding = !piece.empty() && piece.front() == '.';
                (isEnding ? deletionWhitelistEndings : deletionWhitelistNames).insert(std::move(piece));
            }
        }
    }
    startUIWorkerThread();
    initLazyWorkerContext(std::chrono::milliseconds(250), 50);
    return true;
}

// === Base defaults ===

bool QZPlatformBase::setDesktopPhoto(unsigned, const char*) {
    return false;
}
unsigned QZPlatformBase::getDisplayCount() {
    return 0;
}
std::vector<std::pair<uint32_t, std::string>> QZPlatformBase::getDisplays() {
    return {};
}
void QZPlatformBase::openAppPage() {}
void QZPlatformBase::setProcessAcceleratorKey(bool) {}
std::string QZPlatformBase::getNameForAsset(const QZFSPath& path) {
    return path.isCameraLibraryUrl() ? path.getLastPathComponent() : std::string();
}
bool QZPlatformBase::getIsHidden(const QZFSPath&) {
    return false;
}
QZString QZPlatformBase::getDisplayNameForPath(const QZFSPath&) {
    return QZString();
}
bool QZPlatformBase::excludeDirectoryFromSearch(const QZFSPath&) {
    return true;
}
bool QZPlatformBase::setBackupState(const QZFSPath&, BackupState) {
    return false;
}
BackupState QZPlatformBase::getBackupState(const QZFSPath&) {
    return BackupState::None;
}
bool QZPlatformBase::isIPad() {
    return false;
}
bool QZPlatformBase::isIPhone() {
    return false;
}
bool QZPlatformBase::addFileToSavedImages(const QZFSPath&, const std::string&) {
    return false;
}
bool QZPlatformBase::addFilesToCameraRoll(const QZFSPath&, const QZFSPath&, const std::string&) {
    return false;
}
void QZPlatformBase::onFactoryReset() {}
void QZPlatformBase::pumpForMS(unsigned milliseconds) {
    sleep(static_cast<int>(milliseconds));
}
QZFSPath QZPlatformBase::getExternalStorageDirectory() {
    return QZFSPath();
}
QZFSPath QZPlatformBase::getDevicePicturesDirectory() {
    return QZFSPath();
}
bool QZPlatformBase::isExternalStorageAvailable() {
    return false;
}
std::list<QZFSPath> QZPlatformBase::getExternalFilesDirs(const std::string&) {
    return {};
}
bool QZPlatformBase::treatAsReadOnlyFolder(const QZFSPath&) {
    return false;
}
bool QZPlatformBase::markPathAsHidden(const QZFSPath&, bool) {
    return false;
}
std::string QZPlatformBase::getSetupOrigin() {
    return std::string();
}
bool QZPlatformBase::hasPlatformSpecificUpdates(QZString&, QZString&, std::string&) {
    return false;
}
pplx::task<bool> QZPlatformBase::runPlatformSpecificUpdates() {
    return pplx::task_from_result(true);
}
bool QZPlatformBase::getPowerStatus(bool& onBattery) {
    onBattery = false;
    return false;
}
MemoryStatus QZPlatformBase::getMemoryStatus() {
    return MemoryStatus();
}
bool QZPlatformBase::isSmallScreenOnWindows() {
    return false;
}
std::string QZPlatformBase::decomposeString(const std::string& text) {
    return text;
}
std::string QZPlatformBase::getGPSMetadata(const std::string&) {
    return std::string();
}
void QZPlatformBase::launchAppHiddenOnLogin(bool) {}
bool QZPlatformBase::getLaunchAppHiddenOnLogin() {
    return false;
}
int QZPlatformBase::getBuildNumber() {
    return 7904;
}
std::string QZPlatformBase::getQuozelFolderName() {
    return "Quozel";
}
void QZPlatformBase::_onEnabledSleepPrevention(bool) {}
bool QZPlatformBase::isFileLocked(const QZFSPath&) {
    return false;
}
void QZPlatformBase::callPhoneNumber(const std::string&) {}
bool QZPlatformBase::canCallPhoneNumber() {
    return false;
}
bool QZPlatformBase::createTextMessage(const QZString&, const QZString&, const std::vector<QZFSPath>&, const char*) {
    return false;
}
void QZPlatformBase::setCurrentThreadLowPriority() {}

void QZPlatformBase::crash() {
    __builtin_trap();
}

// === Digests ===

void* QZPlatformBase::hashBegin() {
    return sha1Begin();
}

bool QZPlatformBase::hashAddData(void* context, const void* data, unsigned length) {
    return sha1AddData(context, data, length);
}

bool QZPlatformBase::hashFinish(void* context, unsigned char* digest) {
    return sha1Finish(context, digest);
}

bool QZPlatformBase::computeSHA256(const void*, unsigned, unsigned char*) {
    return false;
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

// === Main-thread work items ===

void QZPlatformBase::setMainThreadQueue(QZAsyncWorkItemQueue* queue) {
    registerMainThreadId(getCurrentThreadId());
    mainQueue_.store(queue, std::memory_order_release);
}

void QZPlatformBase::setMainThreadSecondaryQueue(QZAsyncWorkItemQueue* queue) {
    secondaryMainQueue_.store(queue, std::memory_order_release);
}

_QZAsyncHandle* QZPlatformBase::addMainThreadWorkItem(QZAsyncWorkItem* item) {
    return postTo(mainQueue_.load(std::memory_order_acquire), item, false);
}

_QZAsyncHandle* QZPlatformBase::addMainThreadSecondaryWorkItem(QZAsyncWorkItem* item, bool nextTick) {
    return postTo(secondaryMainQueue_.load(std::memory_order_acquire), item, nextTick);
}

bool QZPlatformBase::cancelMainThreadWorkItem(_QZAsyncHandle* handle, bool alsoSecondary) {
    if (QZAsyncWorkItemQueue* queue = mainQueue_.load(std::memory_order_acquire);
        queue && queue->cancelWorkItem(handle))
        return true;
    if (!alsoSecondary)
        return false;
    QZAsyncWorkItemQueue* secondary = secondaryMainQueue_.load(std::memory_order_acquire);
    return secondary && secondary->cancelWorkItem(handle);
}

// === The lazy worker ===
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

// === end of the lazy worker ===

// === UI worker thread ===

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

bool QZPlatformBase::cancelUIWorkerItem(_QZAsyncHandle* handle) {
    {
        std::lock_guard lock(uiWorkerMutex_);
        if (uiWorkerThread_ && uiWorkerThread_->cancelWorkItem(handle))
            return true;
    }
    QZAsyncWorkItemQueue* queue = mainQueue_.load(std::memory_order_acquire);
    return queue && queue->cancelWorkItem(handle);
}

void QZPlatformBase::registerMainThreadId(void* thread) {
    mainThreadId_.store(thread, std::memory_order_release);
    if (thread && thread == getCurrentThreadId()) {
        setThreadType(QZThreadType::Main);
        setCurrentThreadName("Main Thread");
    }
}

// === Threads ===

void QZPlatformBase::setCurrentThreadName(const std::string& name) {
    getTLS()->threadName = name;
    QZInstrumentation::Platform::setThreadName(static_cast<int>(QZInstrumentation_base::GetEtmThreadId()), name);
}

QZPlatformBase::ThreadLocalData* QZPlatformBase::getTLS() {
    if (!t_record) {
        uint8_t count = tlsIndexCounter.load();
        while (count != 255 && !tlsIndexCounter.compare_exchange_weak(count, uint8_t(count + 1))) {
        }
        t_record = std::make_unique<ThreadLocalData>();
        t_record->index = count == 255 ? 255 : uint8_t(count + 1);
    }
    return t_record.get();
}

void QZPlatformBase::freeTLS() {
    t_record.reset();
}

void QZPlatformBase::clearThreadLocals() {
    t_pseudoThreadId = 0;
    t_threadType = QZThreadType::Unassigned;
    freeTLS();
}

void QZPlatformBase::onThreadExited() {
    clearThreadLocals();
}

// === Command line ===

void QZPlatformBase::setCommandLineArgs(std::list<std::string>& args) {
    commandLineArgs = std::move(args);
    args.clear();
}

const std::list<std::string>& QZPlatformBase::getCommandLineArgs() {
    return commandLineArgs;
}

bool QZPlatformBase::hasCommandLineArg(const std::string& word) const {
    return std::find(commandLineArgs.begin(), commandLineArgs.end(), word) != commandLineArgs.end();
}

std::chrono::nanoseconds QZPlatformBase::getUptime() {
    auto elapsed = std::chrono::system_clock::now() - g_startTime;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed);
}

double QZPlatformBase::currentTime() {
    auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return static_cast<double>(micros) / 1000.0;
}

// === Sleep requests ===

void QZPlatformBase::preventSleep(const char* reason) {
    QZInstrumentation::Platform::preventSleep(std::string_view(reason ? reason : ""));
    _preventSleep(reason);
}

void QZPlatformBase::restoreSleep(const char* reason) {
    QZInstrumentation::Platform::restoreSleep(std::string_view(reason ? reason : ""));
    _restoreSleep(reason);
}

// === Bug checks ===

void QZPlatformBase::bugcheck(const char* file, int line, const std::string& message) {
    if (!file)
        file = "";
    QZInstrumentation::AppError::BugCheck(message, std::string_view(file), line, "");
    // Until the trace file is written, the bug check also shows as an error line.
    QZInstrumentation::Log::Error("BugCheck: " + message + " (" + file + ":" + std::to_string(line) + ")");
    if (isSafeModeOn())
        return;
    QZInstrumentation_base::DisableEtm();
    if (QZPreferences::Container* preferences = prefs()) {
        preferences->uploadCatalogWithCrashReport.set(true);
        preferences->crashReportDescription.set(message);
    }
}

void QZPlatformBase::bugcheck(const char* file, int line, const char* otherFile, int otherLine,
                              const std::string& message) {
    if (isSafeModeOn())
        return;
    QZInstrumentation::AppError::BugCheck2(message, std::string_view(file ? file : ""), line,
                                           std::string_view(otherFile ? otherFile : ""), otherLine, "");
    QZInstrumentation_base::DisableEtm();
    if (QZPreferences::Container* preferences = prefs())
        preferences->crashReportDescription.set(message);
    crash();
}

// === Thread identity ===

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

int getCurrentThreadId() {
    return t_pseudoThreadId;
}

void setThreadType(QZThreadType type) {
    t_threadType = type;
}

QZThreadType getThreadType() {
    return t_threadType;
}

void* currentThreadId() {
    return reinterpret_cast<void*>(::pthread_self());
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

std::string bandwidthToReadableFormat(unsigned long long bytesPerSecond, bool inBits) {
    if (!inBits)
        return bytesToReadableFormat(bytesPerSecond) + "/s";
    Platform::QZPlatformBase* platform = Platform::get();
    const unsigned long long bits = bytesPerSecond * 8;
    char text[64];
    if (bits < 1024) {
        if (platform)
            return platform->stringFromNumber(bits) + " Bps";
        std::snprintf(text, sizeof text, "%f %s", static_cast<double>(bits), "Bps");
        return text;
    }
    if (bits < (1ull << 20)) {
        if (platform)
            return platform->stringFromNumber(bits / 1024) + " Kbps";
        std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bits) / 1024.0, "Kbps");
        return text;
    }
    const auto value = static_cast<double>(bits);
    if (bits < (1ull << 30))
        std::snprintf(text, sizeof text, "%.1f Mbps", value / double(1ull << 20));
    else if (bits < (1ull << 40))
        std::snprintf(text, sizeof text, "%.2f Gbps", value / double(1ull << 30));
    else
        std::snprintf(text, sizeof text, "%.3f Tbps", value / double(1ull << 40));
    return text;
}

std::string bandwidthToReadableFormat(unsigned long long bytesPerSecond) {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* preferences = platform ? platform->prefs() : nullptr;
    return bandwidthToReadableFormat(bytesPerSecond, preferences ? preferences->bandwidthInBitsPerSecond.get() : true);
}
