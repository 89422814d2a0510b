// QZCatalogServerScheduler: the task-library scheduler of one catalog task context. It queues each chore on the
// catalog thread of its server, or, when recursive and already on that thread, runs it at once. It keeps the
// server alive while the context exists.
#pragma once

#include "QZObject.h"
#include "ScheduledToRun.h"
#include "SourceLocation.h"

#include <pplx/pplxtasks.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class QZCatalogServer;

class QZCatalogServerScheduler : public QZObject, public pplx::scheduler_interface {
public:
    // A context asked for at `location` on `server` (not null); `token` is the caller's (may be none);
    // `highPriority` queues on the thread queue's high-priority lane.
    QZCatalogServerScheduler(const SourceLocation& location, std::shared_ptr<QZCatalogServer> server, bool recursive,
                             pplx::cancellation_token token, bool highPriority);

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZCatalogServerScheduler"; }
    // The identity, the state and the location: "[ (QZCatalogServerScheduler*)0x…] (scheduled) - open (F:7)".
    std::string toString() const override;

    // The task library's entry point: runs `proc(param)` at once when recursive and on the catalog thread,
    // otherwise queues it on the catalog thread. A server without a started thread runs every chore at once.
    void schedule(pplx::TaskProc_t proc, void* param) override;

    // Task options over `scheduler` (not null), bound to its token when that is a real token.
    static pplx::task_options getTaskContext(const std::shared_ptr<QZCatalogServerScheduler>& scheduler);

    ScheduledToRun state() const { return state_.load(); }
    // Whether a chore ran at once, and the platform's id of the thread it ran on.
    bool ran() const { return ran_.load(); }
    void* runThreadId() const { return runThreadId_.load(); }
    // The id of the last work item queued; -1 before any.
    int32_t workItemId() const { return workItemId_.load(); }

private:
    void executeImmediately(pplx::TaskProc_t proc, void* param);

    std::shared_ptr<QZCatalogServer> server_;
    bool recursive_;
    std::atomic<ScheduledToRun> state_{ScheduledToRun::Unscheduled};
    pplx::cancellation_token token_;
    SourceLocation location_;
    std::chrono::steady_clock::time_point created_;
    bool highPriority_;
    std::atomic<void*> runThreadId_{nullptr};
    std::atomic<bool> ran_{false};
    std::atomic<int32_t> workItemId_{-1};
};
