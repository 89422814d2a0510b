// QZMediaContainerInfo: one folder's summary as the catalog keeps it in memory: its child folders and the count
// and date range of the media directly in it.
#pragma once

#include "QZDateTime.h"
#include "QZHash.h"
#include "vector_set.h"

#include <cstdint>

struct QZMediaContainerInfo {
    // Unique hashes of the folders whose parent is this folder, in hash order.
    vector_set<QZHash> childFolders;
    // Media whose containing folder is this folder, all of them and the ones not rejected.
    uint32_t mediaCount = 0;
    uint32_t mediaCountExcludingRejected = 0;
    // Earliest DateRangeStart, latest DateRangeEnd and earliest non-empty DateRangeStart of those media.
    QZDateTime startDate = QZDateTime::max();
    QZDateTime endDate = QZDateTime::min();
    QZDateTime firstNonEmptyDate = QZDateTime::max();

    friend bool operator==(const QZMediaContainerInfo&, const QZMediaContainerInfo&) = default;
};
