// Per-thread statistics: spin lock, iteration and scope accounting, copies and the JSON report.
#include "QZThreadTracker.h"

#include "QZPlatformBase.h"
#include "QZThreadTrackers.h"
#include "System.h"

#include <json/value.h>

#include <algorithm>
#include <sstream>

namespace {

thread_local QZThreadTracker* tlsThreadTracker = nullptr;

constexpr std::chrono::milliseconds kNameLookupTimeout(25);
// Pending samples are merged once they take more than this many bytes (more than 256 samples).
constexpr size_t kPendingSampleBytes = 4096;

int64_t ms(std::chrono::nanoseconds d) {
    return d.count() / 1000000;
}

void mergeInto(QZThreadTracker::QZWorkItemTracker& into, const QZThreadTracker::QZWorkItemTracker& from) {
    into.count += from.count;
    into.waitTotal += from.waitTotal;
    into.runTotal += from.runTotal;
    into.largestWait = std::max(into.largestWait, from.largestWait);
    into.largestRun = std::max(into.largestRun, from.largestRun);
    into.queueDepth += from.queueDepth;
    into.queueMax = std::max(into.queueMax, from.queueMax);
}

bool isPending(InternedString id) {
    return id.raw() <= InternedString::kFirstPending;
}

} // namespace

QZThreadTracker::QZThreadTracker(std::string name, QZThreadType type) : name_(std::move(name)), type_(type) {}

QZThreadTracker::~QZThreadTracker() {
    if (!started_)
        return;
    if (tlsThreadTracker == this)
        tlsThreadTracker = nullptr;
    lock();
    terminated_ = true;
    unlock();
    QZThreadTrackers::get().unregisterThreadTracker(this);
}

QZThreadTracker::QZThreadTracker(const QZThreadTracker& other) : type_(other.type_) {
    other.lock();
    copyFrom(other);
    other.unlock();
}

QZThreadTracker& QZThreadTracker::operator=(const QZThreadTracker& other) {
    if (this == &other)
        return *this;
    QZThreadTracker copy(other); // never hold both locks at once
    lock();
    copyFrom(copy);
    unlock();
    return *this;
}

void QZThreadTracker::copyFrom(const QZThreadTracker& other) {
    name_ = other.name_;
    type_ = other.type_;
    stdThreadId_ = other.stdThreadId_;
    platformThreadHandle_ = other.platformThreadHandle_;
    pseudoId_ = other.pseudoId_;
    wallStart_ = other.wallStart_;
    start_ = other.start_;
    active_ = other.active_;
    terminated_ = other.terminated_;
    lastIterationStart_ = other.lastIterationStart_;
    longestIteration_ = other.longestIteration_;
    shortestIteration_ = other.shortestIteration_;
    iterations_ = other.iterations_;
    workItems_ = other.workItems_;
    queueDepth_ = other.queueDepth_;
    queueMax_ = other.queueMax_;
    clearOnNextLoop_ = other.clearOnNextLoop_;
    scopes_ = other.scopes_;
    workItemRecords_ = other.workItemRecords_;
    pendingWorkItemKeys_ = other.pendingWorkItemKeys_;
    // The source's pending samples go into the copy's records; the source merges its own later.
    pendingSamples_ = other.pendingSamples_;
    flushScopesLocked();
}

void QZThreadTracker::lock() const {
    while (lock_.exchange(1, std::memory_order_acquire))
        while (lock_.load(std::memory_order_relaxed))
            std::this_thread::yield();
}

void QZThreadTracker::unlock() const {
    lock_.store(0, std::memory_order_release);
}

void QZThreadTracker::setStarted() {
    if (!isEnabled())
        return;
    Platform::QZPlatformBase* platform = Platform::get();
    System* system = System::get();
    lock();
    started_ = true;
    stdThreadId_ = std::this_thread::get_id();
    platformThreadHandle_ = platform ? reinterpret_cast<uintptr_t>(platform->getCurrentThreadId()) : 0;
    pseudoId_ = system ? system->getPseudoThreadId() : 0;
    wallStart_ = std::chrono::system_clock::now();
    start_ = Clock::now();
    terminated_ = false;
    unlock();
    tlsThreadTracker = this;
    QZThreadTrackers::get().registerThreadTracker(this);
}

bool QZThreadTracker::isEnabled() {
    System* system = System::get();
    return system ? system->threadTrackerEnabled() : true;
}

QZThreadTracker* QZThreadTracker::tlsGet() {
    return tlsThreadTracker;
}

uint64_t QZThreadTracker::tlsGetLoopIteration() {
    QZThreadTracker* tracker = tlsThreadTracker;
    if (!tracker)
        return 0;
    tracker->lock();
    uint64_t iterations = tracker->iterations_;
    tracker->unlock();
    return iterations;
}

bool QZThreadTracker::isTerminated() const {
    lock();
    bool terminated = terminated_;
    unlock();
    return terminated;
}

void QZThreadTracker::flushScopesToThread() {
    lock();
    flushScopesLocked();
    unlock();
}

void QZThreadTracker::flushScopesLocked() {
    std::sort(pendingSamples_.begin(), pendingSamples_.end(),
              [](const Sample& a, const Sample& b) { return std::less<>()(a.first, b.first); });
    QZThreadScopeItemTracker* record = nullptr;
    const SourceLocation* recordKey = nullptr;
    for (const auto& [location, elapsed] : pendingSamples_) {
        if (!record || location != recordKey) {
            record = &scopes_.try_emplace(location).first->second;
            recordKey = location;
        }
        record->count += 1;
        record->total += elapsed;
        record->largest = std::max(record->largest, elapsed);
    }
    pendingSamples_.clear();
}

void QZThreadTracker::beginIterationLocked(uint64_t queueLength, const std::vector<SourceLocation>& queued,
                                           Instant now) {
    queueDepth_ = queueLength;
    queueMax_ = std::max(queueMax_, queueLength);
    iterations_ += 1;
    if (iterations_ >= 2) {
        Duration interval = now - lastIterationStart_;
        shortestIteration_ = std::min(shortestIteration_, interval);
        longestIteration_ = std::max(longestIteration_, interval);
    } else {
        shortestIteration_ = kNoIteration;
    }
    lastIterationStart_ = now;
    for (auto& [origin, record] : workItemRecords_)
        record.queueDepth = 0;
    for (const SourceLocation& origin : queued) {
        QZWorkItemTracker& record = workItemRecords_.try_emplace(origin).first->second;
        record.queueDepth += 1;
        record.queueMax = std::max(record.queueMax, record.queueDepth);
        pendingWorkItemKeys_ = pendingWorkItemKeys_ || isPending(origin.file());
    }
}

void QZThreadTracker::endIterationLocked(Instant iterationStart, Instant now) {
    active_ += (now - iterationStart) + Duration(1);
    iterations_ += 1;
    flushScopesLocked();
    if (pendingWorkItemKeys_)
        rekeyWorkItemsLocked();
    if (clearOnNextLoop_) {
        active_ = Duration(0);
        longestIteration_ = shortestIteration_ = Duration(0);
        iterations_ = workItems_ = queueDepth_ = queueMax_ = 0;
        scopes_.clear();
        workItemRecords_.clear();
        pendingWorkItemKeys_ = false;
        clearOnNextLoop_ = false;
    }
}

void QZThreadTracker::rekeyWorkItemsLocked() {
    bool changed = std::any_of(workItemRecords_.begin(), workItemRecords_.end(),
                               [](const auto& item) { return item.first.file().raw() != item.first.file().get(); });
    if (!changed)
        return;
    WorkItemRecords rekeyed;
    pendingWorkItemKeys_ = false;
    for (const auto& [origin, record] : workItemRecords_) {
        SourceLocation key = origin;
        key.resolveIntern();
        pendingWorkItemKeys_ = pendingWorkItemKeys_ || isPending(key.file());
        mergeInto(rekeyed.try_emplace(key).first->second, record);
    }
    workItemRecords_ = std::move(rekeyed);
}

void QZThreadTracker::addScopeSampleLocked(const SourceLocation* location, Duration elapsed) {
    pendingSamples_.emplace_back(location, elapsed);
    if (pendingSamples_.size() * sizeof(Sample) > kPendingSampleBytes)
        flushScopesLocked();
}

void QZThreadTracker::addWorkItemLocked(SourceLocation origin, Duration wait, Duration run) {
    workItems_ += 1;
    QZWorkItemTracker& record = workItemRecords_.try_emplace(origin).first->second;
    record.count += 1;
    record.waitTotal += wait;
    record.runTotal += run;
    record.largestWait = std::max(record.largestWait, wait);
    record.largestRun = std::max(record.largestRun, run);
    pendingWorkItemKeys_ = pendingWorkItemKeys_ || isPending(origin.file());
}

void QZThreadTracker::toJson(Json::Value& out, bool detailed) const {
    const QZThreadTracker t(*this); // a consistent snapshot; names are looked up without the spin lock
    const Duration runtime = Clock::now() - t.start_;

    if (detailed) {
        out["ThreadId"] = std::to_string(t.pseudoId_) + " " + to_string(t.type_) + " " + t.name_;
    } else {
        out["Id"] = t.pseudoId_;
        out["Type"] = to_string(t.type_);
        out["Name"] = t.name_;
    }

    Duration waitTotal{0}, runTotal{0}, waitMax{0}, runMax{0};
    for (const auto& [origin, record] : t.workItemRecords_) {
        waitTotal += record.waitTotal;
        runTotal += record.runTotal;
        waitMax = std::max(waitMax, record.largestWait);
        runMax = std::max(runMax, record.largestRun);
    }
    const auto perItem = [&](Duration total) {
        return t.workItems_ ? Json::Int64(ms(total) / int64_t(t.workItems_)) : Json::Int64(0);
    };
    out["Loops"] = Json::UInt64(t.iterations_);
    out["WorkItems"] = Json::UInt64(t.workItems_);
    out["Runtime"] = Json::Int64(ms(runtime));
    out["Active"] = Json::Int64(ms(t.active_));
    out["Idle"] = Json::Int64(ms(runtime - t.active_));
    out["Queue-depth"] = Json::UInt64(t.queueDepth_);
    out["Queue-max"] = Json::UInt64(t.queueMax_);
    out["Wait-avg"] = perItem(waitTotal);
    out["Wait-max"] = Json::Int64(ms(waitMax));
    out["Run-total"] = Json::Int64(ms(runTotal));
    out["Run-avg"] = perItem(runTotal);
    out["Run-max"] = Json::Int64(ms(runMax));
    out["Loop-min"] = Json::Int64(t.shortestIteration_ == kNoIteration ? 0 : ms(t.shortestIteration_));
    out["Loop-max"] = Json::Int64(ms(t.longestIteration_));
    const int64_t runtimeMs = ms(runtime);
    out["Workload% "] = runtimeMs < 1 ? 0.0f : float(ms(t.active_) * 10000 / runtimeMs) / 100.0f;
    std::ostringstream stdId;
    stdId << t.stdThreadId_;
    out["stdid"] = stdId.str();
    out["osid"] = Json::UInt64(t.platformThreadHandle_);
    if (t.terminated_)
        out["terminated"] = "(terminated)";
    if (t.clearOnNextLoop_)
        out["clear"] = "(clear on next loop)";
    if (!detailed)
        return;

    if (!t.scopes_.empty()) {
        Json::Value& scopes = out["Functions/Scopes"] = Json::Value(Json::arrayValue);
        for (const auto& [location, record] : t.scopes_) {
            Json::Value item(Json::objectValue);
            item["Source"] = location->getSourceFileLineNumber(kNameLookupTimeout);
            item["Count"] = Json::UInt64(record.count);
            item["Total-time"] = Json::Int64(ms(record.total));
            item["Max-time"] = Json::Int64(ms(record.largest));
            item["Avg-time"] = record.count ? Json::Int64(ms(record.total) / int64_t(record.count)) : Json::Int64(0);
            item["Function"] = location->getSourceFunction(kNameLookupTimeout);
            scopes.append(std::move(item));
        }
    }
    if (t.workItemRecords_.empty()) {
        out["Workitems"] = "none";
        return;
    }
    Json::Value& items = out["Workitems"] = Json::Value(Json::arrayValue);
    for (const auto& [origin, record] : t.workItemRecords_) {
        const auto perCount = [&, count = record.count](Duration total) {
            return count ? Json::Int64(ms(total) / int64_t(count)) : Json::Int64(0);
        };
        Json::Value item(Json::objectValue);
        item["Source"] = origin.getSourceFileLineNumber(kNameLookupTimeout);
        item["Count"] = Json::UInt64(record.count);
        item["Queue-depth"] = Json::UInt64(record.queueDepth);
        item["Queue-max"] = Json::UInt64(record.queueMax);
        item["Wait-avg"] = perCount(record.waitTotal);
        item["Wait-max"] = Json::Int64(ms(record.largestWait));
        item["Execution-total"] = Json::Int64(ms(record.runTotal));
        item["Execution-avg"] = perCount(record.runTotal);
        item["Execution-max"] = Json::Int64(ms(record.largestRun));
        item["Function"] = origin.getSourceFunction(kNameLookupTimeout);
        items.append(std::move(item));
    }
}
