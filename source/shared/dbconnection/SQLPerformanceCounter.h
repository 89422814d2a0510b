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
    // Where a prepared statement's entry sits in the table, so that its runs need no lookup by text. Valid while
    // the table has not been emptied since (`roll` equals rollCount).
    struct Slot {
        SQLPerformanceCounter* counter = nullptr;
        int64_t roll = -1;
    };

    int64_t count = 0;
    double totalMs = 0;
    double minMs = std::numeric_limits<double>::max();
    double maxMs = 0;

    // Adds one run of `text` taking `ms`, first emptying the table when it holds more than 2000 texts.
    static void record(std::string_view text, double ms) {
        Slot slot;
        record(text, ms, slot);
    }
    // record through `slot` (kept by the caller for this one text): the text is looked up only when the slot is
    // stale, which then points at its entry.
    static void record(std::string_view text, double ms, Slot& slot);
    // A copy of the table, and how often it was emptied.
    static std::map<std::string, SQLPerformanceCounter, std::less<>> snapshot(int64_t* rolls = nullptr);

    // Entries are removed only by the emptying in record, which counts in rollCount.
    static std::map<std::string, SQLPerformanceCounter, std::less<>> instance;
    static std::mutex mutex;
    static int64_t rollCount;
};
