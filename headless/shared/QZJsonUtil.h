// QZJsonUtil: values of the foundation types as JSON values for diagnostic output.
#pragma once

#include <json/value.h>

#include <chrono>

namespace QZJsonUtil {

template <typename T> Json::Value cast(T value);
// A JSON unsigned integer.
template <> Json::Value cast<unsigned long>(unsigned long value);
// A JSON string: whole seconds and "s" from ten seconds on, else whole milliseconds and "ms" (both truncated).
Json::Value cast(std::chrono::nanoseconds duration);
// A JSON string holding QZStringUtil::timeSince(instant, now).
Json::Value cast(std::chrono::steady_clock::time_point instant, std::chrono::steady_clock::time_point now);

} // namespace QZJsonUtil
