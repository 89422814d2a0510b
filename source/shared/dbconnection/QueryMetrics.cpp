// QueryMetrics: running statistics of one traced statement text.
#include "QueryMetrics.h"

std::map<std::string, QueryMetrics> QueryMetrics::indexMapping;
std::mutex QueryMetrics::indexMappingMutex;

void QueryMetrics::add(double ms) {
    averageMs = (count * averageMs + ms) / (count + 1);
    ++count;
    if (ms > maxMs)
        maxMs = ms;
    if (ms < minMs)
        minMs = ms;
}
