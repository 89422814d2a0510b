// QZCatalogUpsertCounters: the twelve counts of record-write events of one kind, or of the whole catalog.
#pragma once

#include "QZCatalogUpsertCounterType.h"

#include <array>
#include <cstdint>

struct QZCatalogUpsertCounters {
    std::array<uint64_t, kCatalogUpsertCounterTypeCount> counts{};

    uint64_t operator[](QZCatalogUpsertCounterType type) const { return counts[static_cast<size_t>(type)]; }
};
