// QZDBResult: stepping with error mapping, and the typed column reads.
#include "QZDBResult.h"

#include "QZCatalogCorruptedNotice.h"
#include "QZDBConnection.h"
#include "QZInstrumentationSQL.h"

#include <json/reader.h>

#include <climits>

QZDBResult::QZDBResult(std::shared_ptr<QZDBPreparedStatement> prepared, bool selectsWholeRows)
    : statement(std::move(prepared)), selectsWholeRows(selectsWholeRows) {
    if (statement) {
        statement->addRef();
        stmt = statement->getStatement();
        db = statement->getDb();
    }
}

QZDBResult::~QZDBResult() {
    if (!statement)
        return;
    if (!skipScanCheck)
        QZDBConnection::checkStatementForScans(stmt);
    statement->release();
}

QZDBError QZDBResult::fetchNextRow() {
    if (!stmt) {
        atEnd = true;
        return QZDBError::FetchFailed;
    }
    int code = statement->step();
    QZDBConnection* connection = statement->getConnection();
    if (connection)
        connection->traceFileHeader(code);
    switch (code & 0xFF) {
    case SQLITE_ROW:
        return QZDBError::NoError;
    case SQLITE_DONE:
        atEnd = true;
        return QZDBError::NoMoreRows;
    case SQLITE_INTERRUPT:
        atEnd = true;
        return QZDBError::QueryAborted;
    case SQLITE_IOERR:
        QZInstrumentation::SQL::Error(QZDBConnection::getLastError(db), code, sqlite3_sql(stmt),
                                      "fetchNextRow - IO ERROR");
        atEnd = true;
        return QZDBError::QueryAborted;
    case SQLITE_CONSTRAINT:
        atEnd = true;
        QZInstrumentation::SQL::Error(QZDBConnection::getLastError(db), code, sqlite3_sql(stmt),
                                      "fetchNextRow - ConstraintError");
        return QZDBError::ConstraintError;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        if (connection)
            connection->notifyCorrupted();
        break;
    default:
        break;
    }
    QZInstrumentation::SQL::Error(QZDBConnection::getLastError(db), code, sqlite3_sql(stmt), "fetchNextRow");
    atEnd = true;
    return QZDBError::FetchFailed;
}

QZDBError QZDBResult::fetchUntilEmpty() {
    QZDBError error;
    while ((error = fetchNextRow()) == QZDBError::NoError) {
    }
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

void QZDBResult::makeColumnsReady() {
    if (columnsReady || !statement)
        return;
    statement->initializeColumns();
    columnCount = statement->getColumnCount();
    columnIndex = &statement->getColumnIndex();
    columnsReady = true;
}

int QZDBResult::getColumnId(const std::string& name) {
    makeColumnsReady();
    if (!columnIndex)
        return -1;
    auto it = columnIndex->find(name);
    return it == columnIndex->end() ? -1 : it->second;
}

bool QZDBResult::hasColumn(int column) {
    makeColumnsReady();
    return column >= 0 && column < columnCount;
}

std::string QZDBResult::fetchString(int column) {
    if (!hasColumn(column))
        return {};
    int bytes = sqlite3_column_bytes(stmt, column);
    const void* data = sqlite3_column_blob(stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(bytes)) : std::string();
}

Json::Value QZDBResult::fetchJson(int column) {
    Json::Value value;
    if (!hasColumn(column))
        return value;
    std::string text = fetchString(column);
    Json::Reader reader;
    reader.parse(text, value, true);
    return value;
}

QZBJsonView QZDBResult::fetchBJson(int column) {
    if (!hasColumn(column))
        return {};
    auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
    int count = sqlite3_column_bytes(stmt, column);
    return bytes ? QZBJsonView(bytes, bytes + count) : QZBJsonView();
}

int32_t QZDBResult::fetchInt(int column) {
    return hasColumn(column) ? sqlite3_column_int(stmt, column) : 0;
}

uint32_t QZDBResult::fetchUInt(int column) {
    return hasColumn(column) ? static_cast<uint32_t>(sqlite3_column_int64(stmt, column)) : 0;
}

int64_t QZDBResult::fetchInt64(int column) {
    return hasColumn(column) ? sqlite3_column_int64(stmt, column) : 0;
}

QZDeviceId QZDBResult::fetchDeviceId(int column) {
    if (!hasColumn(column))
        return QZDeviceId();
    return QZDeviceId(static_cast<uint32_t>(sqlite3_column_int(stmt, column)));
}

double QZDBResult::fetchDouble(int column) {
    return hasColumn(column) ? sqlite3_column_double(stmt, column) : 0.0;
}

QZDateTime QZDBResult::fetchDateTime(int column) {
    if (!hasColumn(column))
        return QZDateTime::fromUnixEpochMS(0, INT_MIN);
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return QZDateTime();
    return QZDateTime::fromUnixEpochMS(sqlite3_column_int64(stmt, column), INT_MIN);
}

QZDateTime QZDBResult::fetchDateTime(const std::string& name) {
    int column = getColumnId(name);
    return column < 0 ? QZDateTime() : fetchDateTime(column);
}

QZDateTime QZDBResult::fetchFakeDateTime(const std::string& name) {
    QZDateTime value = fetchDateTime(name);
    return QZDateTime::fromUnixEpochMS(value.time, 0);
}

std::pair<const unsigned char*, size_t> QZDBResult::fetchBLOB(int column) {
    if (!hasColumn(column))
        return {nullptr, 0};
    auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
    size_t count = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
    return bytes ? std::make_pair(bytes, count) : std::make_pair(static_cast<const unsigned char*>(nullptr), size_t{0});
}

QZHash QZDBResult::fetchHash(int column) {
    auto [bytes, count] = fetchBLOB(column);
    return count == QZHash::kSize ? QZHash(bytes) : QZHash();
}

QZTRev QZDBResult::fetchTRev(int column) {
    auto [bytes, count] = fetchBLOB(column);
    return count == QZTRev::kSize ? QZTRev(bytes) : QZTRev();
}

QZTRevKindAndVersion QZDBResult::fetchTRevKV(int column) {
    auto [bytes, count] = fetchBLOB(column);
    return count == QZTRevKindAndVersion::kSize ? QZTRevKindAndVersion(bytes) : g_emptyKindAndVersion;
}

QZFiles QZDBResult::fetchFiles(int column) {
    if (!hasColumn(column))
        return QZFiles();
    QZBJsonView view = fetchBJson(column);
    return QZFiles(view.get_begin(), view.get_end());
}

QZLocalFiles QZDBResult::fetchLocalFiles(int column) {
    if (!hasColumn(column))
        return QZLocalFiles();
    QZBJsonView view = fetchBJson(column);
    return QZLocalFiles(view.get_begin(), view.get_end());
}
