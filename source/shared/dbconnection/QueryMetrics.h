// QueryMetrics: the query plan and timings of one statement text, kept while "enableIndexTracing" is on.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct QueryMetrics {
    int32_t count = 0;
    double minMs = 0;
    double maxMs = 0;
    double averageMs = 0;
    std::string queryPlan;

    // Adds one run of `ms` to an entry that exists: running mean, minimum and maximum.
    void add(double ms);

    // The table by statement text, shared by every connection; use under indexMappingMutex.
    static std::map<std::string, QueryMetrics> indexMapping;
    static std::mutex indexMappingMutex;
};
