// Pausable stopwatches and their reports.
#include "QZInstrumenter.h"

#include "QZAggregateInstrumenter.h"
#include "QZInstrumentationInstrumenter.h"
#include "QZWorkItemInstrumentation.h"

QZInstrumenter::QZInstrumenter(const std::string& name, bool silent)
    : running_(true), startedAt_(Clock::now()), name_(name), silent_(silent), location_(QZ_SOURCE_LOCATION),
      callback_(defaultCallback) {}

QZInstrumenter::QZInstrumenter(std::function<void(double)> callback, bool silent)
    : running_(true), startedAt_(Clock::now()), silent_(silent), location_(QZ_SOURCE_LOCATION),
      callback_([callback = std::move(callback)](double milliseconds, const std::string&, const SourceLocation&) {
          if (callback)
              callback(milliseconds);
      }) {}

QZInstrumenter::QZInstrumenter(const SourceLocation& location, std::shared_ptr<QZAggregateInstrumenter> aggregate,
                               bool reportToAggregate, bool workItemFlag)
    : silent_(true), reportToAggregate_(reportToAggregate), aggregateStart_(Clock::now()), location_(location),
      aggregate_(std::move(aggregate)), workItemFlag_(workItemFlag), callback_(defaultCallback) {}

QZInstrumenter::~QZInstrumenter() {
    if (aggregate_) {
        if (reportToAggregate_) {
            QZWorkItemInstrumentation record(location_, aggregateStart_, workItemFlag_);
            record.dequeued = aggregateStart_;
            record.started = aggregateStart_;
            record.finished = Clock::now();
            aggregate_->add(record);
        }
        return;
    }
    if (silent_)
        return;
    const std::string text = stop();
    if (callback_)
        callback_(total_, text, location_);
}

std::string QZInstrumenter::stop() {
    if (running_) {
        total_ += currentRun();
        running_ = false;
    }
    std::string text = std::to_string(total_) + " ms";
    if (!name_.empty())
        text += ": " + name_;
    return text;
}

double QZInstrumenter::pause() {
    total_ += currentRun();
    running_ = false;
    return total_;
}

void QZInstrumenter::resume() {
    startedAt_ = Clock::now();
    running_ = true;
}

double QZInstrumenter::currentRun() const {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - startedAt_).count();
    return double(nanoseconds / 1000) / 1000.0;
}

void QZInstrumenter::defaultCallback(double milliseconds, const std::string& text, const SourceLocation& location) {
    using namespace QZInstrumentation;
    const float value = float(milliseconds);
    if (value < 100)
        Instrumenter::TimePeriod(value, text, location);
    else if (value < 500)
        Instrumenter::LongOperation(value, text, location);
    else
        Instrumenter::VeryLongOperation(value, text, location);
}
