// QZAggregateInstrumenter: a named collector of the timings of repeated operations, such as the runs of
// one scheduler kind's work items.
#pragma once

#include <string>

struct QZWorkItemInstrumentation;

class QZAggregateInstrumenter {
public:
    explicit QZAggregateInstrumenter(std::string name) : name_(std::move(name)) {}
    QZAggregateInstrumenter(const QZAggregateInstrumenter&) = delete;
    QZAggregateInstrumenter& operator=(const QZAggregateInstrumenter&) = delete;

    // Takes a finished work item's timing record. Nothing is summed yet: the record is not kept. Any thread.
    void add(const QZWorkItemInstrumentation& record);

    const std::string& name() const { return name_; }

private:
    std::string name_;
};
