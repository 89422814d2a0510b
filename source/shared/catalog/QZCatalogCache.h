// QZCatalogCache: answers the catalog keeps in memory because they are costly to compute: the library's media
// count and the dates-and-covers lists of the timeline. The catalog guards it with its cache lock; nothing here
// locks. A media write arms the expiry; the first reader after it has passed drops the lists.
#pragma once

#include "QZDateBitsAndCover.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

class QZCatalogCache {
public:
    using Clock = std::chrono::steady_clock;
    // A grouping of the timeline and a text naming its query.
    using DatesAndCoversKey = std::pair<std::type_index, std::string>;
    using DatesAndCovers = std::shared_ptr<std::vector<QZDateBitsAndCover>>;
    // How long after the first media write the cached lists stay in use.
    static constexpr std::chrono::seconds kExpiryDelay{5};

    // The library's media count; -1 until counted.
    int32_t mediaCount = -1;

    // After a media write at `now`: arms the expiry at `now` + kExpiryDelay unless it is armed already.
    void armDatesAndCoversExpiry(Clock::time_point now);
    // The list cached under `key`, or null. First drops every list, and disarms the expiry, when the expiry is
    // armed and lies before `now`.
    DatesAndCovers findDatesAndCovers(const DatesAndCoversKey& key, Clock::time_point now);
    // Caches `list` under `key`, replacing what is there.
    void storeDatesAndCovers(const DatesAndCoversKey& key, DatesAndCovers list);

private:
    std::map<DatesAndCoversKey, DatesAndCovers> datesAndCovers_;
    Clock::time_point expiry_{}; // the clock's zero: not armed
};
