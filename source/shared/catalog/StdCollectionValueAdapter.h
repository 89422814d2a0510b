// StdCollectionValueAdapter: turns an element of a bound collection into an SQL result, and an SQL value back into
// an element (for value lookups); a value of the wrong type or size gives no element.
#pragma once

#include "QZBlob.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZString.h"
#include "QZTRev.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

struct StdCollectionValueAdapter {
    static void result(sqlite3_context* context, unsigned char code) { sqlite3_result_int(context, code); }
    static void result(sqlite3_context* context, int value) { sqlite3_result_int(context, value); }
    // Unsigned values come out zero-extended, as they are bound inline.
    static void result(sqlite3_context* context, unsigned int value) { sqlite3_result_int64(context, value); }
    static void result(sqlite3_context* context, QZDeviceId id) {
        sqlite3_result_int64(context, static_cast<uint32_t>(id));
    }
    static void result(sqlite3_context* context, long long value) { sqlite3_result_int64(context, value); }
    static void result(sqlite3_context* context, bool value) { sqlite3_result_int(context, value ? 1 : 0); }
    static void result(sqlite3_context* context, double value) { sqlite3_result_double(context, value); }
    static void result(sqlite3_context* context, const QZDateTime& value) { sqlite3_result_int64(context, value.time); }
    static void result(sqlite3_context* context, const std::string& value) {
        sqlite3_result_text64(context, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    static void result(sqlite3_context* context, const QZString& value) { result(context, value.serialize()); }
    static void result(sqlite3_context* context, const QZHash& value) {
        if (value.empty())
            sqlite3_result_zeroblob(context, 0);
        else
            sqlite3_result_blob(context, value.data(), QZHash::kSize, SQLITE_TRANSIENT);
    }
    static void result(sqlite3_context* context, const QZTRev& value) {
        sqlite3_result_blob(context, value.data(), QZTRev::kSize, SQLITE_TRANSIENT);
    }
    static void result(sqlite3_context* context, const QZBlob& value) {
        sqlite3_result_blob64(context, value.data(), value.size(), SQLITE_TRANSIENT);
    }

    template <class T> static std::optional<T> element(sqlite3_value* value);
};

template <> inline std::optional<unsigned char> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return static_cast<unsigned char>(sqlite3_value_int(value) & 0xFF);
}
template <> inline std::optional<int> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return sqlite3_value_int(value);
}
template <> inline std::optional<unsigned int> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return static_cast<unsigned int>(sqlite3_value_int64(value));
}
template <> inline std::optional<QZDeviceId> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return QZDeviceId(static_cast<uint32_t>(sqlite3_value_int64(value)));
}
template <> inline std::optional<long long> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return sqlite3_value_int64(value);
}
template <> inline std::optional<bool> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return sqlite3_value_int(value) != 0;
}
template <> inline std::optional<double> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return sqlite3_value_double(value);
}
template <> inline std::optional<QZDateTime> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return QZDateTime::fromUnixEpochMS(sqlite3_value_int64(value), INT_MIN);
}
template <> inline std::optional<std::string> StdCollectionValueAdapter::element(sqlite3_value* value) {
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(value)));
}
template <> inline std::optional<QZString> StdCollectionValueAdapter::element(sqlite3_value* value) {
    return QZString(*element<std::string>(value));
}
template <> inline std::optional<QZHash> StdCollectionValueAdapter::element(sqlite3_value* value) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    if (sqlite3_value_bytes(value) != static_cast<int>(QZHash::kSize) || !bytes)
        return std::nullopt;
    return QZHash(bytes);
}
template <> inline std::optional<QZTRev> StdCollectionValueAdapter::element(sqlite3_value* value) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    if (sqlite3_value_bytes(value) != static_cast<int>(QZTRev::kSize) || !bytes)
        return std::nullopt;
    return QZTRev(bytes);
}
template <> inline std::optional<QZBlob> StdCollectionValueAdapter::element(sqlite3_value* value) {
    auto bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
    return QZBlob(bytes, static_cast<size_t>(sqlite3_value_bytes(value)));
}
