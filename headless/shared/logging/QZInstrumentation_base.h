// QZInstrumentation_base: the event-trace log's process-wide state, used through static members only.
// This holds the interner (long-term string ids), the trace level and the thread and scope hooks that
// the foundation calls. No trace file is written yet: records that would announce ids or scopes are
// dropped, as they are whenever no trace file is open.
#pragma once

#include "InternedString.h"
#include "StringParam.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

class QZInstrumentation_base {
public:
    QZInstrumentation_base() = delete;

    // Current trace level: 0 off; events of level N are traced at level N and above.
    static inline std::atomic<int> _etmLevel{0};
    // Guards the interner (and, later, the trace file). Recursive: event functions intern while they hold it.
    static inline std::recursive_mutex _etmFileMutex;

    // Starts tracing at `level`, first resolving every pending literal (InternedString::InternLiteral(-1)).
    static void EnableEtm(long long metadataVersion, int level);
    // Stops tracing: the level drops to 0. Nothing happens at level 0.
    static void DisableEtm();

    // The long-term id of `text`, made when new. Literals are keyed by address, other kinds by content
    // (a NulTerminatedLiteral is measured first). Ids count from 1.
    static InternedString GetOrCreateInternedString(StringParam text);
    // The long-term id of a text of static storage, always keyed by its address.
    static InternedString GetOrCreateInternedStringLiteral(StringParam text);
    // The text of an id (a pending literal is resolved first); empty when the interner does not hold it.
    // With `wait` false the lock is tried once and "<locked>" is returned when another thread holds it.
    static std::string getStringFromInterned(InternedString id, bool wait);
    // The same, trying the lock every 100 µs until `timeout` has passed, then "<locked>".
    static std::string getStringFromInterned(InternedString id, std::chrono::nanoseconds timeout);

    // The calling thread's trace thread id: the system hooks' pseudo thread id, 0 before they exist.
    static unsigned GetEtmThreadId();
    // Ends the innermost open trace scope of that trace thread. Nothing is written without a trace file.
    static void LogScopeEnd(unsigned threadId);
};
