// SQLPerformanceCounter: the bounded per-text statistics table.
#include "SQLPerformanceCounter.h"

#include <algorithm>

std::map<std::string, SQLPerformanceCounter, std::less<>> SQLPerformanceCounter::instance;
std::mutex SQLPerformanceCounter::mutex;
int64_t SQLPerformanceCounter::rollCount = 0;

void SQLPerformanceCounter::record(std::string_view text, double ms, Slot& slot) {
    std::lock_guard lock(mutex);
    if (instance.size() > 2000) {
        ++rollCount;
        instance.clear();
    }
    if (slot.roll != rollCount || !slot.counter) {
        auto it = instance.find(text);
        if (it == instance.end())
            it = instance.emplace(std::string(text), SQLPerformanceCounter()).first;
        slot = {&it->second, rollCount};
    }
    SQLPerformanceCounter& counter = *slot.counter;
    ++counter.count;
    counter.totalMs += ms;
    counter.minMs = std::min(counter.minMs, ms);
    counter.maxMs = std::max(counter.maxMs, ms);
}

std::map<std::string, SQLPerformanceCounter, std::less<>> SQLPerformanceCounter::snapshot(int64_t* rolls) {
    std::lock_guard lock(mutex);
    if (rolls)
        *rolls = rollCount;
    return instance;
}
