// Work items for the threading tests: each writes what happens to it ("a run;", "a cancel;", "a gone;") to a
// log shared by the threads of a test.
#pragma once

#include "QZAsyncWorkItem.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace QZTest {

// How long a test waits for another thread before it gives up.
constexpr auto kHangGuard = std::chrono::seconds(30);

class EventLog {
public:
    void add(const std::string& entry) {
        std::lock_guard lock(mutex_);
        text_ += entry;
    }
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// Logs its run, cancel and destruction. `body`, when given, runs inside execute and gives its answer.
class LoggedItem : public QZAsyncWorkItem {
public:
    LoggedItem(std::string name, EventLog& log, std::function<bool()> body = {}, bool cancelled = false)
        : QZAsyncWorkItem(SourceLocation()), name_(std::move(name)), log_(log), body_(std::move(body)),
          cancelled_(cancelled) {}
    ~LoggedItem() override { log_.add(name_ + " gone;"); }
    bool execute() override {
        bool finished = body_ ? body_() : true;
        log_.add(name_ + " run;");
        return finished;
    }
    void cancel() override {
        log_.add(name_ + " cancel;");
        if (onCancel)
            onCancel();
    }
    bool isCancelled() const override { return cancelled_; }

    std::function<void()> onCancel;

private:
    std::string name_;
    EventLog& log_;
    std::function<bool()> body_;
    bool cancelled_;
};

} // namespace QZTest
