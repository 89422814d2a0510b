// QZAggregateInstrumenter: a named collector of the timings of repeated operations, such as the runs of one
// scheduler kind's work items, and of time added directly by the database's statement tracing.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

struct QZWorkItemInstrumentation;

class QZAggregateInstrumenter {
public:
    explicit QZAggregateInstrumenter(std::string name) : name_(std::move(name)) {}
    QZAggregateInstrumenter(const QZAggregateInstrumenter&) = delete;
    QZAggregateInstrumenter& operator=(const QZAggregateInstrumenter&) = delete;

    // Takes a finished work item's timing record under the aggregate's lock; the record is not kept. Any thread.
    void add(const QZWorkItemInstrumentation& record);
    // Adds `milliseconds` to the sum of direct times, lock-free. Any thread.
    void addDirectTime(double milliseconds) { directTime_.fetch_add(milliseconds); }

    double directTime() const { return directTime_.load(); }
    std::string name() const {
        std::lock_guard lock(mutex_);
        return name_;
    }
    // Renames the aggregate. Any thread.
    void setName(std::string name) {
        std::lock_guard lock(mutex_);
        name_ = std::move(name);
    }

private:
    std::atomic<double> directTime_{0};
    std::string name_;
    mutable std::mutex mutex_; // guards name_ and serialises add
};
