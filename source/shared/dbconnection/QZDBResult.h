// QZDBResult: a forward cursor over the rows of a statement run, with typed reads of the current row's columns
// by index or by name. Fetchers never fail: a missing column or NULL gives the type's missing or empty value.
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"
#include "QZBlob.h"
#include "QZDBError.h"
#include "QZDBPreparedStatement.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZFiles.h"
#include "QZHash.h"
#include "QZLocalFiles.h"
#include "QZString.h"
#include "QZTRev.h"
#include "QZTRevKindAndVersion.h"

#include <json/value.h>

#include <memory>
#include <string>
#include <utility>

class QZDBResult {
public:
    // Takes the statement over (marking it in use); the result stands before the first row.
    QZDBResult(std::shared_ptr<QZDBPreparedStatement> statement, bool selectsWholeRows);
    // Resets the statement and clears its bindings (after the table-scan check when asked for).
    ~QZDBResult();
    QZDBResult(const QZDBResult&) = delete;
    QZDBResult& operator=(const QZDBResult&) = delete;

    // Steps to the next row: NoError on a row, NoMoreRows at the end, QueryAborted when interrupted or on an I/O
    // error, ConstraintError, or FetchFailed (corruption included, which also notifies).
    QZDBError fetchNextRow();
    // Steps to the end: NoError when the rows ended normally, else the step's error.
    QZDBError fetchUntilEmpty();
    bool end() const { return atEnd; }
    // The column's index, -1 when no column has that name.
    int getColumnId(const std::string& name);
    int modifiedRows() const { return sqlite3_changes(db); }
    int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db); }
    bool getSelectsWholeRows() const { return selectsWholeRows; }
    // Runs the table-scan check when the result is destroyed.
    void checkForScansOnDestruction() { skipScanCheck = false; }

    std::string fetchString(int column);
    std::string fetchString(const std::string& name) { return fetchString(getColumnId(name)); }
    // The column's text parsed as JSON; null when missing, NULL or unparsable.
    Json::Value fetchJson(int column);
    // A view over the column's bytes, valid until the next step.
    QZBJsonView fetchBJson(int column);
    QZBJsonView fetchBJson(const std::string& name) { return fetchBJson(getColumnId(name)); }
    int32_t fetchInt(int column);
    int32_t fetchInt(const std::string& name) { return fetchInt(getColumnId(name)); }
    uint32_t fetchUInt(int column);
    uint32_t fetchUInt(const std::string& name) { return fetchUInt(getColumnId(name)); }
    int64_t fetchInt64(int column);
    int64_t fetchInt64(const std::string& name) { return fetchInt64(getColumnId(name)); }
    uint64_t fetchUInt64(int column) { return static_cast<uint64_t>(fetchInt64(column)); }
    // Empty (0xFFFF) for a missing column, 0 for NULL.
    QZDeviceId fetchDeviceId(int column);
    QZDeviceId fetchDeviceId(const std::string& name) { return fetchDeviceId(getColumnId(name)); }
    double fetchDouble(int column);
    double fetchDouble(const std::string& name) { return fetchDouble(getColumnId(name)); }
    float fetchFloat(int column) { return static_cast<float>(fetchDouble(column)); }
    float fetchFloat(const std::string& name) { return fetchFloat(getColumnId(name)); }
    // True only for exactly 1.
    bool fetchBool(int column) { return fetchInt(column) == 1; }
    bool fetchBool(const std::string& name) { return fetchBool(getColumnId(name)); }
    // Milliseconds with no zone offset; NULL gives the empty date-time, a missing column by index 0 ms, by name
    // the empty date-time.
    QZDateTime fetchDateTime(int column);
    QZDateTime fetchDateTime(const std::string& name);
    // fetchDateTime by name with the offset set to 0.
    QZDateTime fetchFakeDateTime(const std::string& name);
    // Pointer and size of the column's bytes in SQLite's memory; null and 0 when missing or NULL.
    std::pair<const unsigned char*, size_t> fetchBLOB(int column);
    std::pair<const unsigned char*, size_t> fetchBLOB(const std::string& name) { return fetchBLOB(getColumnId(name)); }
    // The value when the blob has exactly its size, else the empty value.
    QZHash fetchHash(int column);
    QZHash fetchHash(const std::string& name) { return fetchHash(getColumnId(name)); }
    QZTRev fetchTRev(int column);
    QZTRev fetchTRev(const std::string& name) { return fetchTRev(getColumnId(name)); }
    QZTRevKindAndVersion fetchTRevKV(int column);
    QZTRevKindAndVersion fetchTRevKV(const std::string& name) { return fetchTRevKV(getColumnId(name)); }
    QZFiles fetchFiles(int column);
    QZFiles fetchFiles(const std::string& name) { return fetchFiles(getColumnId(name)); }
    QZLocalFiles fetchLocalFiles(int column);
    QZLocalFiles fetchLocalFiles(const std::string& name) { return fetchLocalFiles(getColumnId(name)); }
    QZString fetchQZString(int column) { return QZString(fetchString(column)); }
    QZString fetchQZString(const std::string& name) { return fetchQZString(getColumnId(name)); }

    // The column read as T, for generic readers: int, unsigned int, long long, QZHash, QZDateTime, a copy of the
    // bytes as QZBlob, or a binary JSON writer holding a copy of them.
    template <class T> T fetchT(int column);

private:
    void makeColumnsReady();
    bool hasColumn(int column);

    std::shared_ptr<QZDBPreparedStatement> statement;
    bool columnsReady = false;
    bool atEnd = false;
    bool skipScanCheck = true;
    int32_t columnCount = 0;
    const std::map<std::string, int32_t>* columnIndex = nullptr;
    sqlite3_stmt* stmt = nullptr;
    sqlite3* db = nullptr;
    bool selectsWholeRows;
};

template <> inline int QZDBResult::fetchT<int>(int column) {
    return fetchInt(column);
}
template <> inline unsigned int QZDBResult::fetchT<unsigned int>(int column) {
    return fetchUInt(column);
}
template <> inline long long QZDBResult::fetchT<long long>(int column) {
    return fetchInt64(column);
}
template <> inline QZHash QZDBResult::fetchT<QZHash>(int column) {
    return fetchHash(column);
}
template <> inline QZDateTime QZDBResult::fetchT<QZDateTime>(int column) {
    return fetchDateTime(column);
}
template <> inline QZBlob QZDBResult::fetchT<QZBlob>(int column) {
    auto [bytes, count] = fetchBLOB(column);
    return QZBlob(bytes, count);
}
template <>
inline QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>
QZDBResult::fetchT<QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>>(int column) {
    return QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>(fetchBJson(column));
}
