// QZJsonUtil: JSON forms of numbers, durations and instants.
#include "QZJsonUtil.h"

#include "QZString.h"
#include "QZStringUtilDisplay.h"

namespace QZJsonUtil {

template <> Json::Value cast<unsigned long>(unsigned long value) {
    return Json::Value(Json::UInt64(value));
}

Json::Value cast(std::chrono::nanoseconds duration) {
    using namespace std::chrono;
    if (duration.count() > 9'999'999'999)
        return Json::Value(
            QZString::Format("{1}s", static_cast<long long>(duration_cast<seconds>(duration).count())).translate());
    return Json::Value(
        QZString::Format("{1}ms", static_cast<long long>(duration_cast<milliseconds>(duration).count())).translate());
}

Json::Value cast(std::chrono::steady_clock::time_point instant, std::chrono::steady_clock::time_point now) {
    return Json::Value(QZStringUtil::timeSince(instant, now).translate());
}

} // namespace QZJsonUtil
