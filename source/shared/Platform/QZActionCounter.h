// QZActionCounter: statistics of one kind of action (usually durations in milliseconds): how many samples,
// their sum, the smallest, the largest and the latest. Lock-free; fed and read from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

class QZActionCounter {
public:
    // What a counter without samples reports as its minimum.
    static constexpr double kNoMinimum = 1000000.0;

    // No samples; the timed action starts now.
    QZActionCounter();
    QZActionCounter(const QZActionCounter&) = delete;
    QZActionCounter& operator=(const QZActionCounter&) = delete;

    // Forgets every sample; the start of the timed action stays.
    void clear();
    // Starts the timed action now.
    void start();
    // Records one sample.
    void add(double value);
    // Records the time since the last start (or construction) in milliseconds, in whole microseconds.
    void end();
    // Adds the count, total, minimum and maximum of `other`; the latest sample stays this counter's.
    void combineWith(const QZActionCounter& other);

    uint32_t count() const { return count_.load(std::memory_order_relaxed); }
    double total() const { return total_.load(std::memory_order_relaxed); }
    double min() const { return min_.load(std::memory_order_relaxed); }
    double max() const { return max_.load(std::memory_order_relaxed); }
    double last() const { return last_.load(std::memory_order_relaxed); }
    // Total over count; 0 without samples.
    double average() const;

    // The milliseconds that end() records for `elapsed`: whole microseconds (truncated) divided by 1000.
    static double toMilliseconds(std::chrono::nanoseconds elapsed);

private:
    std::atomic<uint32_t> count_{0};
    std::atomic<double> total_{0.0};
    std::atomic<double> min_{kNoMinimum};
    std::atomic<double> max_{0.0};
    std::atomic<double> last_{0.0};
    std::atomic<std::chrono::steady_clock::time_point> start_;
};
