// QZDBConnection: opening, running statements and mapping SQLite result codes.
#include "QZDBConnection.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalogCorruptedNotice.h"
#include "QZDBCancellableQuery.h"
#include "QZDBPreparedStatement.h"
#include "QZDBResult.h"
#include "QZEnvironment.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationSQL.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZRemoteSQLAuthorizer.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLQueryBuilder.h"
#include "QZSQLiteGlobalStartup.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

const char* const IDENTIFY_CORRUPT_CATALOG = "Main Catalog";

std::atomic<uint32_t> QZDBConnection::_mainCatalogDeviceType{0};
std::atomic<int64_t> QZDBConnection::_maxTransactionId{0};

namespace {
constexpr int kMaxDumpRows = 10001;
constexpr int kVariableLimit = 32767;

bool isHashColumn(const std::string& name) {
    auto endsWith = [&](const std::string& suffix) {
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith("Hash") || endsWith("Hash(Files)");
}

std::string hexOf(const unsigned char* bytes, int count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

// One value as execSQL and execRSQL print it, cut to `limit` bytes.
std::string formatValue(sqlite3_stmt* statement, int column, bool hashColumn, size_t limit) {
    std::string text;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        text = std::to_string(sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT: {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", sqlite3_column_double(statement, column));
        text = buffer;
        break;
    }
    case SQLITE_TEXT: {
        auto chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        text.assign(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        break;
    }
    case SQLITE_NULL:
        text = "null";
        break;
    default: {
        auto bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
        int count = sqlite3_column_bytes(statement, column);
        text = hashColumn ? "X'" + hexOf(bytes, count) + "'" : "<blob:" + std::to_string(count) + ">";
        break;
    }
    }
    if (text.size() > limit - 1)
        text.resize(limit - 1);
    return text;
}

bool preferenceIntegrityCheckOnStart() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    if (!prefs || !prefs->pragmaIntegrityCheckOnStart.get())
        return false;
    QZAppServiceCallbacks* app = QZEnvironment::getAppService();
    return !(app && app->isSafeModeOn());
}

// Creates a missing database file readable and writable by its owner only; SQLite gives its journal and WAL
// files the same mode.
void createPrivateFile(const std::string& path) {
    if (path.empty() || path == ":memory:")
        return;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
} // namespace

QZDBConnection::QZDBConnection(QZFSPath path, QZDeviceType deviceType, std::string name)
    : deviceType(deviceType), name(std::move(name)), path(std::move(path)) {}

QZDBConnection::~QZDBConnection() {
    statementCache.clear();
    if (handle) {
        int code = sqlite3_close(handle);
        traceFileHeader(code);
        if (code != SQLITE_OK)
            QZInstrumentation::Log::Error("Error Closing DBConnSQLite(): " + getLastError(handle));
        handle = nullptr;
    }
}

std::string QZDBConnection::getLastError(sqlite3* db) {
    return std::string("SQLite Error: ") + sqlite3_errmsg(db);
}

QZDBError QZDBConnection::runSetup(const std::string& text, bool reportErrors) {
    QZSQLBlindTrustQueryBuilder builder(text);
    builder.reportErrors = reportErrors;
    return nonQuery(builder, true);
}

QZDBError QZDBConnection::openFile(const QZFSPath& filePath, bool exclusive, int rebuildPageSize,
                                   bool reportCacheSizeErrors, bool checkIntegrity, const OnOpen& onOpen) {
    QZSQLiteGlobalStartup::ensure();
    openedPath = filePath.path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    if (exclusive)
        flags |= SQLITE_OPEN_EXCLUSIVE;
    createPrivateFile(openedPath);
    int code = sqlite3_open_v2(openedPath.c_str(), &handle, flags, nullptr);
    traceFileHeader(code);
    if (code != SQLITE_OK) {
        QZInstrumentation::Log::Error("Could not open " + openedPath + " due to error: " + std::to_string(code));
        traceFileHeader(code);
        switch (code & 0xFF) {
        case SQLITE_IOERR:
            return QZDBError::QueryAborted;
        case SQLITE_CANTOPEN:
            return QZDBError::DBCannotOpen;
        default:
            return QZDBError::DBCorrupt;
        }
    }
    QZInstrumentation::SQL::OpenedConnection(handle, openedPath);
    sqlite3_extended_result_codes(handle, 1);

    QZDBError error = QZDBError::NoError;
    auto run = [&](const std::string& text, bool report = true) {
        if (error == QZDBError::NoError)
            error = runSetup(text, report);
        return error == QZDBError::NoError;
    };
    if (exclusive && !(run("PRAGMA locking_mode=EXCLUSIVE;") && run("PRAGMA mmap_size = 0;")))
        return error;
    if (rebuildPageSize != 0 && !(run("PRAGMA JOURNAL_MODE = delete") &&
                                  run("PRAGMA page_size=" + std::to_string(rebuildPageSize)) && run("VACUUM")))
        return error;
    if (!run("PRAGMA page_size=4096") || !run("PRAGMA cache_size=16384", reportCacheSizeErrors))
        return error;
    int chunkSize = 4194304;
    sqlite3_file_control(handle, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunkSize);
    if (!run("PRAGMA MMAP_SIZE=0"))
        return error;
    if (onOpen)
        onOpen(handle);
    sqlite3_busy_handler(handle, &QZDBConnection::busyHandler, nullptr);
    sqlite3_progress_handler(handle, 500, &QZDBConnection::progressHandler, nullptr);
    sqlite3_log(10, "Logger initialized");
    sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, kVariableLimit);
    int limit = sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    if (limit != kVariableLimit)
        QZInstrumentation::Log::Warning("Attempted to set SQLITE_LIMIT_VARIABLE_NUMBER to " +
                                        std::to_string(kVariableLimit) + ", but only got " + std::to_string(limit));
    if (exclusive && !run("PRAGMA locking_mode=EXCLUSIVE"))
        return error;
    if (!run("PRAGMA JOURNAL_MODE = WAL") || !run("PRAGMA synchronous = NORMAL"))
        return error;
    installTrace();
    if (checkIntegrity && preferenceIntegrityCheckOnStart()) {
        error = runIntegrityCheck();
        if (error != QZDBError::NoError)
            return error;
    }
    traceFileHeader(SQLITE_OK);
    return QZDBError::NoError;
}

QZDBError QZDBConnection::openReadOnly(const QZFSPath& filePath) {
    QZSQLiteGlobalStartup::ensure();
    openedPath = filePath.path;
    if (openedPath.empty())
        return QZDBError::DBCannotOpen;
    const int code = sqlite3_open_v2(openedPath.c_str(), &handle,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    if (code != SQLITE_OK)
        return QZDBError::DBCannotOpen;
    QZInstrumentation::SQL::OpenedConnection(handle, openedPath);
    sqlite3_extended_result_codes(handle, 1);
    return QZDBError::NoError;
}

QZDBError QZDBConnection::runIntegrityCheck() {
    QZSQLBlindTrustQueryBuilder builder("PRAGMA integrity_check");
    std::shared_ptr<QZDBResult> result;
    if (QZDBError error = query(builder, result, true); error != QZDBError::NoError)
        return error;
    for (;;) {
        QZDBError error = result->fetchNextRow();
        if (error == QZDBError::NoMoreRows)
            return QZDBError::NoError;
        // A check that could not be completed has not shown the file sound.
        if (error != QZDBError::NoError)
            return QZDBError::DBCorrupt;
        if (result->fetchString("integrity_check") != "ok")
            return QZDBError::DBCorrupt;
    }
}

int QZDBConnection::busyHandler(void*, int count) {
    if (count >= 26 && count % 25 == 0)
        QZInstrumentation::Log::Warning("SQLite Busy Handler Called: " + std::to_string(count) + " attempts");
    int milliseconds = std::min(count, 17);
    if (Platform::QZPlatformBase* platform = Platform::get())
        platform->sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 1;
}

int QZDBConnection::progressHandler(void*) {
    return 0;
}

void QZDBConnection::notifyCorrupted() const {
    QZCatalogCorruptedNotice::notify(path, deviceType, name);
}

QZDBError QZDBConnection::mapError(int code, const std::string& text, const ErrorPositions& positions,
                                   bool reportOther) const {
    switch (code & 0xFF) {
    case SQLITE_OK:
        return QZDBError::NoError;
    case SQLITE_INTERRUPT:
        return QZDBError::QueryAborted;
    case SQLITE_IOERR:
        QZInstrumentation::SQL::Error(getLastError(handle), code, text, positions.ioError);
        return QZDBError::QueryAborted;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        notifyCorrupted();
        QZInstrumentation::SQL::Error(getLastError(handle), code, text, positions.corrupt);
        return QZDBError::DBCorrupt;
    case SQLITE_CONSTRAINT:
        QZInstrumentation::SQL::Error(getLastError(handle), code, text, positions.constraint);
        return QZDBError::ConstraintError;
    default:
        if (reportOther)
            QZInstrumentation::SQL::Error(getLastError(handle), code, text, positions.other);
        return QZDBError::InvalidQuery;
    }
}

QZDBError QZDBConnection::prepare(QZSQLQueryBuilder& builder, bool cache, pplx::cancellation_token token,
                                  std::shared_ptr<QZDBPreparedStatement>& statement) {
    if (builder.bindError() != QZDBError::NoError)
        return builder.bindError();
    std::string text = builder.buildQuery();
    QZInstrumentation::SQL::Transaction(transactionId, text);
    if (!token.is_cancelable())
        token = builder.cancellationToken;
    if (token.is_canceled())
        return QZDBError::QueryAborted;
    if (!handle)
        return QZDBError::InvalidQuery;
    QZDBCancellableQuery guard(handle, token);

    bool useCache = cache && !builder.doNotCache;
    if (auto it = statementCache.find(text); it != statementCache.end()) {
        // A statement whose earlier result is still open cannot be stepped again: prepare a fresh one.
        if (!it->second->isInUse())
            statement = it->second;
        else
            useCache = false;
    }
    if (!statement) {
        sqlite3_stmt* prepared = nullptr;
        int code = sqlite3_prepare_v2(handle, text.c_str(), static_cast<int>(text.size()), &prepared, nullptr);
        traceFileHeader(code);
        if (code != SQLITE_OK) {
            sqlite3_finalize(prepared);
            return mapError(code, text, {"query - IO ERROR", "query - CORRUPT", "query - CONSTRAINT", "query"},
                            builder.reportErrors);
        }
        statement = std::make_shared<QZDBPreparedStatement>(handle, prepared, this);
        if (useCache)
            statementCache.emplace(std::move(text), statement);
    }
    statement->setBindings(builder.bindings);
    return QZDBError::NoError;
}

QZDBError QZDBConnection::query(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                                pplx::cancellation_token token) {
    result.reset();
    std::shared_ptr<QZDBPreparedStatement> statement;
    QZDBError error = prepare(builder, cache, std::move(token), statement);
    if (error == QZDBError::NoError)
        result = std::make_shared<QZDBResult>(std::move(statement), builder.selectsWholeRows);
    return error;
}

QZDBError QZDBConnection::queryRow(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                                   pplx::cancellation_token token) {
    if (!token.is_cancelable())
        token = builder.cancellationToken;
    if (token.is_canceled())
        return QZDBError::QueryAborted;
    QZDBCancellableQuery guard(handle, token);
    QZDBError error = query(builder, result, cache);
    if (error == QZDBError::NoError)
        error = result->fetchNextRow();
    return error;
}

QZDBError QZDBConnection::nonQuery(QZSQLQueryBuilder& builder, bool cache, int* changedRows, uint32_t* lastRowId,
                                   pplx::cancellation_token token) {
    if (!token.is_cancelable())
        token = builder.cancellationToken;
    if (token.is_canceled())
        return QZDBError::QueryAborted;
    QZDBCancellableQuery guard(handle, token);
    std::shared_ptr<QZDBPreparedStatement> statement;
    if (QZDBError error = prepare(builder, cache, pplx::cancellation_token::none(), statement);
        error != QZDBError::NoError)
        return error;
    QZDBResult result(std::move(statement), builder.selectsWholeRows);
    QZDBError error = result.fetchUntilEmpty();
    if (error == QZDBError::NoError) {
        if (changedRows)
            *changedRows = sqlite3_changes(handle);
        if (lastRowId)
            *lastRowId = static_cast<uint32_t>(sqlite3_last_insert_rowid(handle));
    }
    return error;
}

QZDBError QZDBConnection::runSeriesOfNonQueries(const std::string& sqlText, pplx::cancellation_token token) const {
    QZDBCancellableQuery guard(handle, token);
    auto start = std::chrono::steady_clock::now();
    int code = sqlite3_exec(handle, sqlText.c_str(), nullptr, nullptr, nullptr);
    traceFileHeader(code);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    QZInstrumentation::SQL::NonQuery(elapsed.count(), sqlText, code);
    return mapError(code, sqlText,
                    {"runSeriesOfNonQueries - IO ERROR", "runSeriesOfNonQueries - CORRUPT",
                     "runSeriesOfNonQueries - CONSTRAINT ERROR", "seriesOfNonQueries"},
                    true);
}

std::string QZDBConnection::execSQL(const std::string& sqlText) {
    QZInstrumentation::SQL::Transaction(transactionId, sqlText);
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(handle, sqlText.c_str(), static_cast<int>(sqlText.size()), &statement, nullptr);
    traceFileHeader(code);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::string(sqlite3_errmsg(handle)) + "\n";
    }
    std::string text;
    int columns = sqlite3_column_count(statement);
    std::vector<bool> hashColumns;
    for (int i = 0; i < columns; ++i) {
        const char* columnName = sqlite3_column_name(statement, i);
        std::string columnText = columnName ? columnName : "";
        hashColumns.push_back(isHashColumn(columnText));
        text += (i ? " | " : "") + columnText;
    }
    text += "\n";
    for (int row = 0; row < kMaxDumpRows && sqlite3_step(statement) == SQLITE_ROW; ++row) {
        for (int i = 0; i < columns; ++i)
            text += (i ? " | " : "") + formatValue(statement, i, hashColumns[i], 1024 * 1024);
        text += "\n";
    }
    text += "\n";
    sqlite3_finalize(statement);
    return text;
}

std::shared_ptr<QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>> QZDBConnection::execRSQL(const std::string& sqlText) {
    auto writer = std::make_shared<QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>>();
    writer->Type(BJsonType::Object);
    QZRemoteSQLAuthorizer authorizer(handle);
    sqlite3_stmt* statement = nullptr;
    std::string refusal;
    int code = authorizer.prepare(sqlText, &statement, refusal);
    traceFileHeader(code);
    if (!statement) {
        writer->String(12, refusal);
    } else {
        int columns = sqlite3_column_count(statement);
        std::vector<std::string> names;
        for (int i = 0; i < columns; ++i) {
            const char* columnName = sqlite3_column_name(statement, i);
            names.emplace_back(columnName ? columnName : "");
        }
        writer->Type(0, BJsonType::Array);
        for (int row = 0; row < kMaxDumpRows && sqlite3_step(statement) == SQLITE_ROW; ++row) {
            writer->Type(BJsonType::Array);
            for (int i = 0; i < columns; ++i) {
                writer->Type(BJsonType::Object);
                writer->String(76, names[i]);
                writer->String(89, formatValue(statement, i, isHashColumn(names[i]), 4096));
                writer->Type(BJsonType::End);
            }
            writer->Type(BJsonType::End);
        }
        writer->Type(BJsonType::End);
        sqlite3_finalize(statement);
    }
    writer->Type(BJsonType::End);
    return writer;
}

nlohmann::json QZDBConnection::execSQLToJson(const std::string& sqlText) {
    QZInstrumentation::SQL::Transaction(transactionId, sqlText);
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(handle, sqlText.c_str(), static_cast<int>(sqlText.size()), &statement, nullptr);
    traceFileHeader(code);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nlohmann::json{{"error", code}, {"errorMessage", sqlite3_errmsg(handle)}};
    }
    nlohmann::json rows = nlohmann::json::array();
    int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        for (int i = 0; i < columns; ++i) {
            const char* columnName = sqlite3_column_name(statement, i);
            nlohmann::json& value = row[columnName ? columnName : ""];
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                value = static_cast<int64_t>(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(statement, i);
                break;
            case SQLITE_TEXT: {
                auto chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                value = std::string(chars ? chars : "", static_cast<size_t>(sqlite3_column_bytes(statement, i)));
                break;
            }
            case SQLITE_BLOB:
                value = hexOf(static_cast<const unsigned char*>(sqlite3_column_blob(statement, i)),
                              sqlite3_column_bytes(statement, i));
                break;
            default:
                value = nullptr;
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

QZDBError QZDBConnection::doesColumnExist(const std::string& table, const std::string& column, bool& exists) {
    exists = false;
    // The table name is quoted as an identifier, so no text of it can change the statement.
    std::string quoted = "\"";
    for (char c : table)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    QZSQLBlindTrustQueryBuilder builder("PRAGMA table_info(" + quoted + ")");
    std::shared_ptr<QZDBResult> result;
    if (QZDBError error = query(builder, result, true); error != QZDBError::NoError)
        return error;
    while (result->fetchNextRow() == QZDBError::NoError) {
        if (result->fetchString("name") == column) {
            exists = true;
            break;
        }
    }
    return QZDBError::NoError;
}

void QZDBConnection::setCurrentTransaction(std::shared_ptr<QZDBTransaction> transaction) {
    transactionId = transaction ? ++_maxTransactionId : 0;
    currentTransaction = std::move(transaction);
}

bool QZDBConnection::isInsideSqliteTransaction() const {
    return handle && sqlite3_get_autocommit(handle) == 0;
}

bool QZDBConnection::checkPoint(bool) {
    int logFrames = 0;
    int checkpointedFrames = 0;
    int code = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointedFrames);
    return code != SQLITE_OK;
}

void QZDBConnection::checkStatementForScans(sqlite3_stmt* statement) {
    if (!statement || sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0) <= 0)
        return;
    const char* sql = sqlite3_sql(statement);
    if (sql && std::string(sql).find(" WHERE ") != std::string::npos)
        QZInstrumentation::Log::Warning(std::string("Query producing table scans: ") + sql);
}
