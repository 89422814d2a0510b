// The platform service: one object per process through which all operating-system work goes.
// The base does the platform-neutral half of each job; a platform layer supplies the rest.
#pragma once

#include "QZFSPath.h"
#include "QZFileInfo.h"
#include "QZFileStreamBase.h"
#include "QZThreadType.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class QZAsyncWorkItem;
class QZAsyncWorkItemQueue;
class QZThread;
class QZTickDispatchProvider;
class SourceLocation;
namespace pplx {
class cancellation_token_source;
class task_options;
} // namespace pplx

namespace QZPreferences {
class Container;
}
namespace Json {
class Value;
}
class QZString;

namespace Platform {

class CallBack;
struct _QZAsyncHandle;

enum class StringTransformType { Uppercase = 0, Lowercase = 1 };

class QZPlatformBase {
public:
    QZPlatformBase();
    // A platform layer calls shutdownUIWorkerThread() in its own destructor, before its half is gone.
    virtual ~QZPlatformBase();
    QZPlatformBase(const QZPlatformBase&) = delete;
    QZPlatformBase& operator=(const QZPlatformBase&) = delete;

    // Records an internal inconsistency found at `file`:`line`. Never throws, never ends the program.
    virtual void bugcheck(const char* file, int line, const char* message);

    // SHA-1 of `length` bytes into `digest` (20 bytes); false when the digest cannot be computed.
    bool computeHash(const void* data, size_t length, unsigned char* digest);
    // SHA-1 of the stream's remaining content into `digest` (20 bytes), read in chunks of 256 KiB until a read
    // delivers no bytes. False when the digest cannot start, the buffer cannot be allocated, a read or an add
    // fails, or `cancelFlag` (may be null) is set before a read. The stream is left where the reads ended.
    bool computeHashOfStream(QZFileStreamBase& stream, unsigned char* digest, const std::atomic<bool>* cancelFlag);

    // Opens `path` for reading at `offset`; null when the path is empty or the file cannot be opened. An empty file
    // gives null and sets `*emptyOut` (may be null). `shareFlag`, `readWhole` and `lockFlag` are accepted for the
    // callers' sake; path locks and in-memory reading of small files are not done yet.
    std::unique_ptr<QZFileStreamBase> openFileReaderStreamPtr(const QZFSPath& path, uint64_t offset, bool shareFlag,
                                                              bool* emptyOut, bool readWhole, bool lockFlag);

    // Incremental SHA-1: begin returns a context or null; add and finish return false on failure.
    // finish releases the context whatever it returns.
    virtual void* sha1Begin() = 0;
    virtual bool sha1AddData(void* context, const void* data, unsigned length) = 0;
    virtual bool sha1Finish(void* context, unsigned char* digest) = 0;

    // A new GUID in its canonical 36-character upper-case text. Throws when none can be made.
    virtual std::string generateGUID() = 0;

    // Full Unicode case mapping, independent of any locale; other kinds return the text unchanged.
    virtual std::string transformString(const std::string& text, StringTransformType kind) = 0;
    // Compatibility decomposition (NFKD), then lower case. An empty text comes back unchanged.
    virtual std::string normalizeAndLowerCase(const std::string& text) = 0;
    // The number as text in the platform's number form (with digit grouping).
    virtual std::string stringFromNumber(unsigned long long number) = 0;

    // The folder holding the message catalogues.
    virtual QZFSPath getLocaleDirectory() = 0;
    // The process's preference table.
    virtual QZPreferences::Container* prefs() = 0;

    // --- Machine facts, log folder, resources and folder listings (read by the system hooks) ---
    // The folder of the log and trace files; created when missing.
    virtual QZFSPath getQuozLogDirectory() = 0;
    // Total size and free space in bytes of the volume that holds `folder`; false when it cannot be read.
    virtual bool calculateDiskSpaceAtDirectory(const QZFSPath& folder, unsigned long long& total,
                                               unsigned long long& available) = 0;
    // A JSON object describing the device: operating system, kernel, architecture, processors, memory.
    virtual Json::Value getDeviceDescription() = 0;
    // The machine's name as a plain display string.
    virtual QZString getMachineName() = 0;
    // The text of the application resource `name` up to its first NUL byte; empty when there is none.
    // `callback` may be null and is not used.
    virtual std::string loadTextFileFromResource(const char* name, CallBack* callback) = 0;
    // Appends the entries of `folder` to `files`, at most `maxCount` of them (0: no limit), leaving out
    // names that begin with "." when `skipDotNames` is set and stopping once `*cancel` (when given) is set.
    virtual void getFilesInDir(const QZFSPath& folder, std::list<QZFileInfo>& files, unsigned maxCount,
                               bool skipDotNames, const volatile bool* cancel) = 0;
    // The operating system's identity of the calling thread.
    virtual void* getCurrentThreadId() = 0;

    // --- Main-thread queue, UI worker thread and the main thread's identity ---
    // Installs the secondary main-thread queue (not owned; it must outlive its installation). Null removes it.
    virtual void setMainThreadSecondaryQueue(QZAsyncWorkItemQueue* queue);
    // Queues `item` on the secondary main-thread queue, which owns it from then on; without a queue the item
    // is destroyed unrun. `nextTick` holds it back for the queue's next pass. Any thread.
    virtual void addMainThreadSecondaryWorkItem(QZAsyncWorkItem* item, bool nextTick);

    // Starts the "UI WorkerThread" unless it runs. Any thread.
    void startUIWorkerThread();
    // Quits the UI worker thread, waits for it to end and destroys it; nothing when none runs. Items still
    // queued are cancelled.
    void shutdownUIWorkerThread();
    // The UI worker thread, or null when none runs. Valid until shutdownUIWorkerThread.
    QZThread* getUIWorkerThread();

    // Records `thread` (a getCurrentThreadId value) as the program's main thread.
    void registerMainThreadId(void* thread);
    // The thread registered as the main thread; null before one is.
    void* getMainThreadId() const { return mainThreadId_.load(std::memory_order_acquire); }

    // === Threads: names, priority, thread-local records, handles (used by the thread classes) ===
    // The per-thread record; each thread touches only its own.
    struct ThreadLocalData {
        uint8_t index = 0;      // the records counted so far, this one included; 255 once saturated
        std::string threadName; // the full name given with setCurrentThreadName
    };

    // Whether the calling thread is the registered main thread.
    bool isMainThread() { return getCurrentThreadId() == getMainThreadId(); }
    // Names the calling thread: keeps the full name in its record and writes setThreadName. A platform also
    // gives the name to the operating system, shortened where the system limits it.
    virtual void setCurrentThreadName(const std::string& name);
    // Lowers the calling thread's scheduling priority as far as the system lets it; the base does nothing.
    virtual void setCurrentThreadLowPriority();
    // The calling thread's record, made on first use.
    ThreadLocalData* getTLS();
    // Destroys the calling thread's record, if it has one.
    void freeTLS();
    // Forgets the calling thread's pseudo id and thread type, then frees its record.
    void clearThreadLocals();
    // The last act of a message-loop thread: clearThreadLocals; a platform may release more.
    virtual void onThreadExited();
    // A process-unique work-item handle, never null. Any thread, also before a platform is registered.
    static _QZAsyncHandle* getNextAsyncHandle();
    // === end of threads ===

    // === Task contexts: the primary main-thread queue and the lazy worker ===
    // Makes the calling thread the main thread (registerMainThreadId) and installs the primary main-thread
    // queue (not owned; it must outlive its installation). Null removes it.
    void setMainThreadQueue(QZAsyncWorkItemQueue* queue);
    // Queues `item` on the primary main-thread queue, which owns it from then on, and returns its handle. Without
    // a queue the item is destroyed unrun and the result is null. An item still attached to a thread is
    // detached from it first. Any thread.
    _QZAsyncHandle* addMainThreadWorkItem(QZAsyncWorkItem* item);
    // Starts the "Lazy WorkerThread": a tick-dispatch thread of type LazyWorker ticking every `period` that
    // runs one queued task per tick until more than `threshold` wait. A running lazy worker is stopped first.
    void initLazyWorkerContext(std::chrono::nanoseconds period, int threshold);
    // Cancels the lazy worker's token and stops its thread (tasks still queued complete as cancelled); a later
    // start gets a fresh token. Not from the lazy worker itself.
    void uninitLazyWorkerContext();
    // Task options that queue tasks on the lazy worker, bound to its token; `name` names the context and
    // `location` says where it was made. Without a running lazy worker the tasks complete as cancelled.
    pplx::task_options getLazyWorkerContext(const SourceLocation& location, std::string name);
    // === end of task contexts ===

private:
    std::atomic<QZAsyncWorkItemQueue*> secondaryMainQueue_{nullptr};
    std::atomic<void*> mainThreadId_{nullptr};
    std::mutex uiWorkerMutex_; // guards uiWorkerThread_: any thread may start it
    std::unique_ptr<QZThread> uiWorkerThread_;

    // === Task contexts ===
    std::atomic<QZAsyncWorkItemQueue*> mainQueue_{nullptr};
    std::mutex lazyWorkerMutex_; // guards the two fields below
    std::unique_ptr<pplx::cancellation_token_source> lazyWorkerCancellation_;
    std::shared_ptr<QZTickDispatchProvider> lazyWorker_;
    // === end of task contexts ===
};

// === Threads: identity of the calling thread ===
// The calling thread's small pseudo id, fixed at its first call on that thread (until clearThreadLocals):
// type × 10 + a number per type. The first nine threads of a type get t×10 … t×10+8 (the main type 1 … 8,
// since 0 means none; type 100 counts on to 1998); others, and threads without a type, get 2000, 2001, ...
int getPseudoThreadId();
// Declares the calling thread's kind; every thread the program starts does so when its body starts.
void setThreadType(QZThreadType type);
// The calling thread's kind; Unassigned until declared.
QZThreadType getThreadType();
// The operating system's handle of the calling thread (the same value as the platform's getCurrentThreadId).
void* currentThreadId();
// === end of threads ===

// The process-wide platform service, or null before one is registered.
QZPlatformBase* get();
// Registers the platform service (not owned). Pass null to unregister.
void set(QZPlatformBase* platform);

} // namespace Platform

// A size in units of 1024 for display: "512 B", "12 KB", "1.5 MB", "2.25 GB", "1.000 TB".
std::string bytesToReadableFormat(unsigned long long bytes);
