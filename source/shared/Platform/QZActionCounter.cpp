// Lock-free sample statistics.
#include "QZActionCounter.h"

namespace {

// Lowers (or raises) `target` to `value` unless a concurrent update already did better.
template <typename Better> void improve(std::atomic<double>& target, double value, Better better) {
    double current = target.load(std::memory_order_relaxed);
    while (better(value, current) && !target.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
    }
}

void lower(std::atomic<double>& target, double value) {
    improve(target, value, [](double a, double b) { return a < b; });
}

void raise(std::atomic<double>& target, double value) {
    improve(target, value, [](double a, double b) { return a > b; });
}

} // namespace

QZActionCounter::QZActionCounter() : start_(std::chrono::steady_clock::now()) {}

void QZActionCounter::clear() {
    count_ = 0;
    total_ = 0.0;
    min_ = kNoMinimum;
    max_ = 0.0;
    last_ = 0.0;
}

void QZActionCounter::start() {
    start_ = std::chrono::steady_clock::now();
}

void QZActionCounter::add(double value) {
    lower(min_, value);
    raise(max_, value);
    total_.fetch_add(value, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
    last_.store(value, std::memory_order_relaxed);
}

void QZActionCounter::end() {
    add(toMilliseconds(std::chrono::steady_clock::now() - start_.load()));
}

double QZActionCounter::toMilliseconds(std::chrono::nanoseconds elapsed) {
    return double(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) / 1000.0;
}

void QZActionCounter::combineWith(const QZActionCounter& other) {
    count_.fetch_add(other.count(), std::memory_order_relaxed);
    total_.fetch_add(other.total(), std::memory_order_relaxed);
    lower(min_, other.min());
    raise(max_, other.max());
}

double QZActionCounter::average() const {
    uint32_t n = count();
    return n == 0 ? 0.0 : total() / n;
}
