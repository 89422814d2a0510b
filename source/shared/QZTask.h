// QZTask: a long-lived job of a catalog that the task scheduler starts and stops, with the options it is
// registered with and the reasons it is stopped for.
#pragma once

#include <pplx/pplx.h>

#include <cstdint>
#include <string>

// Why the scheduler stops a running task.
enum class QZTaskStopReason : int {
    EnterBackground = 0,
    SchedulerRule = 2,
    ServiceStopped = 3,
    SchedulerDestroyed = 4,
};

// Flag bits of QZTaskOptions::flags.
namespace QZTaskFlags {
constexpr uint32_t Periodic = 0x1;
constexpr uint32_t AfterImport = 0x2;
constexpr uint32_t RunDuringImport = 0x4;
constexpr uint32_t Startup = 0x8;
constexpr uint32_t NonBlocking = 0x10;
constexpr uint32_t OneShot = 0x20;
constexpr uint32_t ReplicationIdleOnly = 0x40;
constexpr uint32_t RunNow = 0x80;
constexpr uint32_t Import = 0x100;
constexpr uint32_t StopInBackground = 0x200;
constexpr uint32_t NeedsNetwork = 0x400;
constexpr uint32_t PreventSleep = 0x800;
constexpr uint32_t CategoryGated = 0x1000;
constexpr uint32_t GatedNotDuringImport = 0x2000;
} // namespace QZTaskFlags

// How a task is registered; copied into the scheduler's entry.
struct QZTaskOptions {
    uint32_t flags = 0;
    uint32_t intervalSeconds = 0;
    uint32_t priority = 0;
    std::string serviceName;         // service state key governing the task; may be empty
    std::string enablingServiceName; // when not empty, decides instead of serviceName whether the task is enabled
    uint32_t category = 13;          // QZBackgroundTaskCategory; MinorTask unless set
};

// The job interface. Every call gets back the id the registrant chose, so one object can register several jobs.
// The scheduler calls these with its mutex held: they must return promptly and never wait for another thread
// that needs the scheduler.
class QZTask {
public:
    virtual ~QZTask() = default;
    // Whether the job has work to do; asked before every start.
    virtual bool needsToRun(uint64_t taskId) = 0;
    // Begins the job, which runs on its own threads or tasks.
    virtual void start(uint64_t taskId) = 0;
    // Ends the job early.
    virtual void stop(uint64_t taskId, QZTaskStopReason reason) = 0;
    // Whether the started job has finished; polled on every tick while it runs.
    virtual bool isDone(uint64_t taskId) = 0;
    // Keeps the scheduler's token, cancelled when the scheduler's owner shuts down.
    virtual void setTaskCancellationToken(pplx::cancellation_token token) { cancellationToken = token; }

protected:
    pplx::cancellation_token cancellationToken = pplx::cancellation_token::none();
};
