// QZThreadTracker: live statistics of one long-lived thread (loop iterations, busy time, queue depth,
// work items and timed code scopes), rendered as JSON for the console's thread commands. Each tracked
// thread owns one and reaches it through a thread-local pointer; the console reads copies.
#pragma once

#include "QZThreadType.h"
#include "SourceLocation.h"
#include "vector_map.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

class QZThreadTracker {
public:
    using Clock = std::chrono::steady_clock;
    using Instant = Clock::time_point;
    using Duration = std::chrono::nanoseconds;

    // Timings of one scope call site.
    struct QZThreadScopeItemTracker {
        uint64_t count = 0;
        Duration total{0};
        Duration largest{0};
    };
    // Timings of the work items of one origin.
    struct QZWorkItemTracker {
        uint64_t count = 0;
        Duration waitTotal{0};
        Duration runTotal{0};
        Duration largestWait{0};
        Duration largestRun{0};
        uint64_t queueDepth = 0;
        uint64_t queueMax = 0;
    };

    // The shortest-iteration value while no interval has been measured: 99 hours.
    static constexpr Duration kNoIteration = std::chrono::hours(99);

    // All statistics zero; nothing registered until setStarted.
    QZThreadTracker(std::string name, QZThreadType type);
    // When started on this thread: clears the thread-local pointer, marks the tracker terminated and
    // unregisters it (the registry keeps a copy). Destroy it on its own thread.
    ~QZThreadTracker();
    // Copies identity and statistics under the source's lock, with its pending scope samples merged.
    // A copy is never started; assignment keeps the target's own started state.
    QZThreadTracker(const QZThreadTracker& other);
    QZThreadTracker& operator=(const QZThreadTracker& other);

    // Called by the thread itself when its loop starts. Unless tracking is disabled, records the thread's
    // ids and start times, makes this the thread's tracker and registers it.
    void setStarted();

    // Whether thread tracking is on (System::threadTrackerEnabled).
    static bool isEnabled();
    // The calling thread's tracker, or null.
    static QZThreadTracker* tlsGet();
    // The calling thread's iteration counter; 0 without a tracker.
    static uint64_t tlsGetLoopIteration();

    bool isTerminated() const;
    // Merges the pending scope samples into the scope records.
    void flushScopesToThread();

    // Adds the statistics to the JSON object `out`; `detailed` adds the scope and work-item records.
    // Times are whole milliseconds. Names wait at most 25 ms for the trace log ("<locked>" then).
    void toJson(Json::Value& out, bool detailed) const;

private:
    friend class QZThreadTrackers;
    friend class QZThreadTrackerLoopIteration;
    friend class QZThreadScopeTracker;
    friend class QZWorkItemExecutionTracker;

    using Sample = std::pair<const SourceLocation*, Duration>;
    using WorkItemRecords = vector_map<SourceLocation, QZWorkItemTracker>;

    // The spin lock guarding every statistics field: short sections, no allocation but record growth.
    void lock() const;
    void unlock() const;
    void copyFrom(const QZThreadTracker& other); // other's lock held
    void flushScopesLocked();
    // Called with the lock held by the loop iteration, scope and work-item timers.
    void beginIterationLocked(uint64_t queueLength, const std::vector<SourceLocation>& queued, Instant now);
    void endIterationLocked(Instant iterationStart, Instant now);
    void addScopeSampleLocked(const SourceLocation* location, Duration elapsed);
    void addWorkItemLocked(SourceLocation origin, Duration wait, Duration run);
    void rekeyWorkItemsLocked();

    bool started_ = false;
    std::string name_;
    QZThreadType type_;
    std::thread::id stdThreadId_;
    uint64_t platformThreadHandle_ = 0;
    int32_t pseudoId_ = 0;
    std::chrono::system_clock::time_point wallStart_{};
    Instant start_{};
    Duration active_{0};
    std::vector<Sample> pendingSamples_;
    mutable std::atomic<uint8_t> lock_{0};
    bool terminated_ = false;
    Instant lastIterationStart_{};
    Duration longestIteration_{0};
    Duration shortestIteration_ = kNoIteration;
    uint64_t iterations_ = 0;
    uint64_t workItems_ = 0;
    uint64_t queueDepth_ = 0;
    uint64_t queueMax_ = 0;
    vector_map<const SourceLocation*, QZThreadScopeItemTracker> scopes_;
    WorkItemRecords workItemRecords_;
    bool clearOnNextLoop_ = false;
    // A work-item record was keyed while its file name was still a pending literal: keys are resolved and
    // re-sorted at the next iteration end, since the pending id and the real id order differently.
    bool pendingWorkItemKeys_ = false;
};
