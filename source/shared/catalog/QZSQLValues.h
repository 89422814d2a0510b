// Readers of SQL function arguments and writers of their results, shared by the catalog's SQL functions.
#pragma once

#include "QZBJsonView.h"
#include "QZHash.h"

#include <sqlite3.h>

#include <string>

// A view over the value's blob bytes, valid only while the value is; NULL and zero-length values give the empty view.
QZBJsonView sqlite3_value_bjson(sqlite3_value* value);
// The hash of a value of exactly 20 bytes (blob or text); the empty hash for any other value, NULL included.
QZHash sqlite3_value_hash(sqlite3_value* value);
// Exactly the value's bytes, binary-safe; empty for NULL or a zero-length value.
std::string sqlite3_value_stdstring(sqlite3_value* value);
// A text result of the string's bytes, copied by SQLite.
void sqlite3_result_stdstring(sqlite3_context* context, const std::string& text);
// A zero-length blob (not NULL) for the empty hash, else the 20 bytes, copied by SQLite.
void sqlite3_result_hash(sqlite3_context* context, const QZHash& hash);
