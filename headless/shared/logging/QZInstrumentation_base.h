// QZInstrumentation_base: the writer of the process's one event-trace file, used through static members only.
// It names, moves aside and budgets the trace files, writes each file's header (catalogue version, properties,
// manifests and every interned value), hands out the time-and-thread word of every record, counts records to
// flush the file and rolls it over past its size limit. The generated event functions of every area write
// their records through it; the interner (Interner) keeps the strings and hashes that records refer to.
//
// Lock: every record, binding, clock step and file change happens under the recursive _etmFileMutex. Event
// functions read _etmLevel once without the lock and again under it.
#pragma once

#include "InternedString.h"
#include "QZSessionId.h"
#include "QZStopWatch.h"
#include "QZTraceNotifications.h"
#include "StringParam.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class QZFSPath;
class QZHash;

class QZInstrumentation_base {
public:
    QZInstrumentation_base() = delete;

    using TraceNotifications = QZTraceNotifications;
    using StopWatch = QZStopWatch;

    // Ids the interner gives first, before any trace file is open.
    struct InternedLiterals {
        static constexpr InternedString Blank{1};        // the literal ""
        static constexpr InternedString InvalidError{2}; // the literal " (Invalid/Error)"
        static constexpr int BlankHash = 1;              // the empty hash
    };

    // Size limits of the trace files; tests lower them.
    struct Limits {
        long long rollOverBytes = 67'108'864;               // a file rolls over past this (plus its interning)
        unsigned long long budgetAtLevel1 = 838'860'799;    // level 0-1: old files go while the sum exceeds this
        unsigned long long budgetAtLevel2 = 10'485'760'000; // level 2+: old files go while the sum reaches this
    };

    // --- Writer state (guarded by _etmFileMutex; _etmLevel is also read without it) ---
    static inline FILE* _etmFile = nullptr;
    static inline std::recursive_mutex _etmFileMutex;
    // The trace level: 0 off (no record is written), 1 to 4 on.
    static inline std::atomic<int> _etmLevel{0};
    static inline int _flushCount = 0; // records since the last flush
    static inline bool _flushLogsOnEveryWrite = false;
    static inline long long _metadataVersion = 0;
    static inline long long _lastInterningOverhead = 0; // bytes the interned values took in this file's header
    static inline long long _lastTimeUpper = 0;         // the time last announced by a RollTime record
    static inline long long _lastTimeWritten = 0;       // the last clock reading handed out, µs since 1970
    static inline long long _lastTimeWrittenOffset = 0; // how often in a row that reading was handed out
    static inline thread_local bool _initializingHeader = false;
    static inline thread_local int _recordLockDepth = 0;         // RecordLocks the thread holds
    static inline std::atomic<bool> _writeFailurePending{false}; // a write failure awaits its text line

    // Turns off and moves aside the open trace file, deletes old files beyond the size budget and opens a new
    // trace file at `level`, headed by `metadataVersion`. At level 0 the new file holds only the version. When
    // the file cannot be opened the trace stays off; nothing is reported.
    static void EnableEtm(long long metadataVersion, int level);
    // Writes App::LogClose, turns the trace off and closes the file. Closes a file opened at level 0 silently.
    static void DisableEtm();
    // Flushes the file, restarts the record count and rolls the file over when it has grown past its limit.
    // A flush that fails stops the trace (StopOnWriteFailure).
    static void FlushEtmInternal();
    // FlushEtmInternal under the mutex, for callers that do not hold it; does nothing while tracing is off.
    static void FlushEtm();
    // FlushEtmInternal, for the platform's immediate-termination path.
    static void ForceFlush();
    // The flush rule after a record: flush on the 501st record since the last flush, or after every record
    // when the flush policy says so. Mutex held.
    static void CountedFlush();
    // True when a record of `level` may be written now: the level is high enough and a file is open.
    // Mutex held.
    static bool isWritable(int level) {
        return _etmLevel.load(std::memory_order_relaxed) >= level && _etmFile != nullptr;
    }
    // The time word of a record for the trace thread `threadId` (its low 12 bits above the low 20 bits of the
    // time); stores the record's unique time stamp (µs since 1970) in `time`. Writes a RollTime record first
    // when the time's upper part changed. Mutex held.
    static uint32_t GetTimeAndThread(long long& time, unsigned threadId);
    // The calling thread's trace thread id: its pseudo thread id, 0 before the system hooks exist.
    static unsigned GetEtmThreadId();
    // Writes a RollTime record with the current time's upper part, changed or not.
    static void RollTime();
    // False on a thread that is writing a trace file's header: an ordinary event raised there is dropped.
    static bool assertInitialized() { return !_initializingHeader; }
    // This session's current and previous trace file names in the log directory.
    static QZFSPath getCurrentEtmPath();
    static QZFSPath getPreviousEtmPath();
    // The session of the running process.
    static QZSessionId getAppSession() { return QZSessionId(); }
    // Ends the innermost open scope of trace thread `threadId` (Internal::ScopeEnd).
    static void LogScopeEnd(unsigned threadId);

    // --- Write failures ---
    // Called with the mutex held when a write to `file` failed with `error`: when `file` is the trace file,
    // cuts the file back to the end of the last record known to be flushed whole, closes it and turns the trace
    // off, so that no record follows a partly written one. The Error text line that reports it is raised once,
    // when the thread lets the mutex go (RecordLock).
    static void StopOnWriteFailure(FILE* file, int error);
    // Raises the text line of a write failure, once, if one is pending. Call without the mutex held.
    static void RaisePendingWriteFailure();

    // Holds _etmFileMutex for a record (or any other work on the file); when the thread's outermost RecordLock
    // ends, raises the text line of a write failure met meanwhile.
    class RecordLock {
    public:
        RecordLock() {
            _etmFileMutex.lock();
            ++_recordLockDepth;
        }
        ~RecordLock() {
            --_recordLockDepth;
            _etmFileMutex.unlock();
            if (_recordLockDepth == 0 && _writeFailurePending.load(std::memory_order_relaxed))
                RaisePendingWriteFailure();
        }
        RecordLock(const RecordLock&) = delete;
        RecordLock& operator=(const RecordLock&) = delete;
    };

    // --- Interning (each takes the mutex) ---
    // The long-term id of `text`: literals by address, other kinds by content. Ids count from 1.
    static InternedString GetOrCreateInternedString(StringParam text);
    // The long-term id of a text of static storage, keyed by its address.
    static InternedString GetOrCreateInternedStringLiteral(StringParam text);
    // The long-term id of a hash.
    static int GetOrCreateInternedHash(const QZHash& hash);
    // The text of an id (a pending literal is resolved first); empty when no table holds it. With `wait` false
    // the mutex is tried once and "<locked>" is returned when another thread holds it.
    static std::string getStringFromInterned(InternedString id, bool wait);
    // The same, trying the mutex every 100 µs until `timeout` has passed, then "<locked>".
    static std::string getStringFromInterned(InternedString id, std::chrono::nanoseconds timeout);

    // The sink of every event text line: starts a text-log entry and shows it on the console (the
    // text-notification listeners) while one is visible. The id, prefix and level go to the listeners only.
    static void logAsText(int eventId, const char* prefix, int textLevel, const char* text);

    // The size limits in force; setLimits takes effect at the next flush or EnableEtm.
    static Limits getLimits();
    static void setLimits(const Limits& limits);
};

namespace QZInstrumentation {

// The version of this program's event catalogue, the first 8 bytes of every trace file.
constexpr long long kCatalogueVersion = 12425;

// Turns tracing on at `level` with this program's catalogue (QZInstrumentation_base::EnableEtm).
void EnableEtm(int level);
// Turns tracing off at shutdown (QZInstrumentation_base::DisableEtm).
void Uninitialize();

} // namespace QZInstrumentation
