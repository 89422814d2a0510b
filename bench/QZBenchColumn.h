// QZBenchColumn: values stored back to back, as a catalog column hands them over to a benchmark.
#pragma once

#include "QZBJsonView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct QZBenchColumn {
    std::vector<uint8_t> bytes;
    std::vector<size_t> offsets{0}; // value i spans [offsets[i], offsets[i + 1])

    // Appends `value` as the next value of the column.
    void add(std::span<const uint8_t> value) {
        bytes.insert(bytes.end(), value.begin(), value.end());
        offsets.push_back(bytes.size());
    }
    // Returns a view of value `i`; requires i < the number of values added.
    QZBJsonView view(size_t i) const { return QZBJsonView(bytes.data() + offsets[i], bytes.data() + offsets[i + 1]); }
};
