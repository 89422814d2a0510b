// QZInstrumenter: a pausable stopwatch that reports its total when it ends, by default as one Instrumenter
// event graded by duration (TimePeriod below 100 ms, LongOperation below 500 ms, VeryLongOperation from then
// on). The aggregate form hands a work-item record to a QZAggregateInstrumenter instead. Belongs to the thread
// that made it.
#pragma once

#include "SourceLocation.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QZAggregateInstrumenter;

class QZInstrumenter {
public:
    using Clock = std::chrono::steady_clock;
    using Callback = std::function<void(double milliseconds, const std::string& text, const SourceLocation&)>;

    // Starts measuring `name`; unless `silent`, reports through the default callback when destroyed.
    QZInstrumenter(const std::string& name, bool silent);
    // Starts measuring; unless `silent`, calls `callback` with the total milliseconds when destroyed.
    QZInstrumenter(std::function<void(double)> callback, bool silent);
    // Aggregate form: silent and not running. When destroyed with `reportToAggregate`, gives `aggregate` a
    // work-item record from its construction until then, made at `location` and carrying `workItemFlag`.
    QZInstrumenter(const SourceLocation& location, std::shared_ptr<QZAggregateInstrumenter> aggregate,
                   bool reportToAggregate, bool workItemFlag);
    virtual ~QZInstrumenter();
    QZInstrumenter(const QZInstrumenter&) = delete;
    QZInstrumenter& operator=(const QZInstrumenter&) = delete;

    // Stops the clock (adding the current run) and returns "<total> ms", followed by ": <name>" when named.
    std::string stop();
    // Adds the time since the last start, running or not, stops the clock and returns the total in ms.
    double pause();
    // Starts a new run now.
    void resume();

    // The default callback: TimePeriod, LongOperation or VeryLongOperation by the milliseconds (as a float).
    static void defaultCallback(double milliseconds, const std::string& text, const SourceLocation& location);

private:
    // The current run in milliseconds, at microsecond resolution.
    double currentRun() const;

    bool running_ = false;
    double total_ = 0; // milliseconds of earlier runs
    Clock::time_point startedAt_{};
    std::string name_;
    bool silent_ = false;
    bool reportToAggregate_ = false;
    Clock::time_point aggregateStart_{};
    SourceLocation location_;
    std::shared_ptr<QZAggregateInstrumenter> aggregate_;
    bool workItemFlag_ = false;
    Callback callback_;
};
