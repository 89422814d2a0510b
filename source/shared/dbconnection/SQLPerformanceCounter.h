// SQLPerformanceCounter: execution statistics of one statement text, and the process-wide table of them that the
// statement trace fills (emptied when it grows past 2000 texts).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct SQLPerformanceCounter {
    int64_t count = 0;
    double totalMs = 0;
    double minMs = std::numeric_limits<double>::max();
    double maxMs = 0;

    // Adds one run of `text` taking `ms`, first emptying the table when it holds more than 2000 texts.
    static void record(std::string_view text, double ms);
    // A copy of the table, and how often it was emptied.
    static std::map<std::string, SQLPerformanceCounter, std::less<>> snapshot(int64_t* rolls = nullptr);

    static std::map<std::string, SQLPerformanceCounter, std::less<>> instance;
    static std::mutex mutex;
    static int64_t rollCount;
};
