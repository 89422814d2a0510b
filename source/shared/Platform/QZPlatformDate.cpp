// Platform-date conversions: zone offsets from the IANA database (date library) or the process's local zone.
#include "QZPlatformDate.h"

#include <date/tz.h>
#include <exception>

QZDateTime UTCDateTimefromNSDate(std::chrono::system_clock::time_point date) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    return QZDateTime::fromUnixEpochMS(seconds * QZDateTime::kMsPerSecond, QZDateTime::kUnsetTZA);
}

QZDateTime DateTimefromNSDate(std::chrono::system_clock::time_point date, std::string_view zoneName) {
    auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    int64_t offsetSeconds = 0;
    if (zoneName.empty()) {
        time_t s = seconds.time_since_epoch().count();
        struct tm local;
        if (!localtime_r(&s, &local))
            return QZDateTime();
        offsetSeconds = local.tm_gmtoff;
    } else {
        try {
            offsetSeconds = date::locate_zone(zoneName)->get_info(seconds).offset.count();
        } catch (const std::exception&) { // unknown zone, or no zone database
            return QZDateTime();
        }
    }
    // The wall clock counted as UTC is the instant plus the zone's offset.
    int64_t offsetMs = offsetSeconds * QZDateTime::kMsPerSecond;
    return QZDateTime::fromUnixEpochMS(seconds.time_since_epoch().count() * QZDateTime::kMsPerSecond + offsetMs,
                                       static_cast<int32_t>(offsetMs));
}
