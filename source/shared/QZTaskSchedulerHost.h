// QZTaskSchedulerHost: what the task scheduler asks of the running application and its services: the clock, the
// network, service states, the replicator, sleep prevention and events fired on the main thread. This base answers
// for a process without an application object; the application and tests supply their own.
#pragma once

#include <optional>
#include <string>

class QZTaskSchedulerHost {
public:
    virtual ~QZTaskSchedulerHost() = default;
    // The platform clock in milliseconds.
    virtual double now();
    // Whether the application object exists.
    virtual bool hasApp() { return false; }
    // Whether the application is in its zombie state (this device was removed from the account).
    virtual bool isZombie() { return false; }
    // The network service's availability; nullopt while there is no network service.
    virtual std::optional<bool> isNetworkAvailable() { return std::nullopt; }
    // Whether the service registry reports the service of state key `name` enabled.
    virtual bool isServiceEnabled(const std::string& /*name*/) { return true; }
    // Whether the application's replicator is idle; nullopt while there is none.
    virtual std::optional<bool> isReplicatorIdle() { return std::nullopt; }
    // Has the application fire the event of `type` on the main thread.
    virtual void fireEventOnMainThread(int /*type*/) {}
    // Keeps the computer awake for `reason` (counted per reason) and gives one request back.
    virtual void preventSleep(const std::string& reason);
    virtual void restoreSleep(const std::string& reason);
    // The preferences "preventSleepDuringReplication" and "ignoreTaskPriorities".
    virtual bool preventSleepDuringReplication();
    virtual bool ignoreTaskPriorities();
};
