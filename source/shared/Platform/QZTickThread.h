// QZTickThread: a message-loop thread that also runs a tick function periodically: whenever its queue stayed
// quiet for one interval, and after a work item when more than one interval has passed since the last tick.
#pragma once

#include "QZThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QZTickThread : public QZThread {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The interval and the tick function are set with setInterval and setTickFunction before the start.
    QZTickThread(QZThreadType type, std::string name);
    // Ticks `tickFunction` every `intervalMs`; the last tick counts from now.
    QZTickThread(QZThreadType type, uint64_t intervalMs, std::function<void()> tickFunction, std::string name);
    // Quits the thread and waits for it to end.
    ~QZTickThread() override;

    void setInterval(uint64_t intervalMs) { waitTimeoutMs_ = intervalMs; }
    // `tick` must be set before the thread starts.
    void setTickFunction(std::function<void()> tick) { tickFunction_ = std::move(tick); }
    // Replaces the steady clock that times the ticks; set before the start (tests).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Starts the thread and posts the start notice (id 4). Returns true.
    bool startThread() override;
    // Posts the quit notice (id 5), then quits like QZThread.
    void quit(bool wait) override;

protected:
    // Ids 4 and 5 are handled and do nothing. After a work item, ticks when more than one interval has passed
    // since the last tick; on a timed-out wait (id 2), ticks. Anything else is not handled.
    bool dispatchMessage(QZThreadMessage& message) override;

private:
    void tick(std::chrono::steady_clock::time_point now);

    std::function<void()> tickFunction_;
    Clock clock_;
    std::chrono::steady_clock::time_point lastTick_{};
};
