// Readers of SQL function arguments and writers of their results, shared by the catalog's SQL functions.
#include "QZSQLValues.h"

QZBJsonView sqlite3_value_bjson(sqlite3_value* value) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    int length = sqlite3_value_bytes(value);
    if (!bytes || length <= 0)
        return {};
    return QZBJsonView(bytes, bytes + length);
}

QZHash sqlite3_value_hash(sqlite3_value* value) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    if (!bytes || sqlite3_value_bytes(value) != static_cast<int>(QZHash::kSize))
        return QZHash::emptyHash();
    return QZHash(bytes);
}

std::string sqlite3_value_stdstring(sqlite3_value* value) {
    auto bytes = static_cast<const char*>(sqlite3_value_blob(value));
    int length = sqlite3_value_bytes(value);
    if (!bytes || length <= 0)
        return {};
    return std::string(bytes, static_cast<size_t>(length));
}

void sqlite3_result_stdstring(sqlite3_context* context, const std::string& text) {
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void sqlite3_result_hash(sqlite3_context* context, const QZHash& hash) {
    if (hash.empty())
        sqlite3_result_zeroblob(context, 0);
    else
        sqlite3_result_blob(context, hash.data(), static_cast<int>(QZHash::kSize), SQLITE_TRANSIENT);
}
