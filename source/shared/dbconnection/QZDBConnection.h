// QZDBConnection: one SQLite connection to one catalog database file. Opens and configures the file, runs the
// statements that the builders assemble (with a cache of prepared statements keyed by their text), maps SQLite
// result codes onto QZDBError, and reports corruption. Used by one thread at a time.
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZDBError.h"
#include "QZDeviceType.h"
#include "QZFSPath.h"

#include <nlohmann/json_fwd.hpp>
#include <pplx/pplxtasks.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QZDBPreparedStatement;
class QZDBResult;
class QZDBTransaction;
class QZSQLQueryBuilder;

// The name of the main catalog's connections.
extern const char* const IDENTIFY_CORRUPT_CATALOG;

class QZDBConnection {
public:
    using OnOpen = std::function<void(sqlite3*)>;

    QZDBConnection(QZFSPath path, QZDeviceType deviceType, std::string name);
    // Finalises the cached statements, then closes the handle.
    virtual ~QZDBConnection();
    QZDBConnection(const QZDBConnection&) = delete;
    QZDBConnection& operator=(const QZDBConnection&) = delete;

    // Opens `path` (creating a new file readable by its owner only) and configures the connection: locking mode
    // when `exclusive`, an optional page-size rebuild, page and cache size, 4 MiB growth, no memory map,
    // `onOpen`, busy and progress handlers, 32767 variables, WAL with synchronous NORMAL, the statement trace and,
    // when asked and enabled by preference, the integrity check. DBCannotOpen or QueryAborted or DBCorrupt when
    // the open fails; the first failing set-up statement's error otherwise.
    QZDBError openFile(const QZFSPath& path, bool exclusive, int rebuildPageSize, bool reportCacheSizeErrors,
                       bool checkIntegrity, const OnOpen& onOpen);
    // Opens `path` read-only, without creating it and without any set-up statement, so that the file is never
    // changed. Statements on a file that another connection holds locked fail at once instead of waiting.
    // DBCannotOpen when it cannot be opened.
    QZDBError openReadOnly(const QZFSPath& path);
    // "SQLite Error: " + the handle's last error message.
    static std::string getLastError(sqlite3* db);

    // Prepares (or takes from the cache) the builder's statement and binds its values; the result stands before
    // its first row. QueryAborted when the token (or else the builder's) is already cancelled.
    QZDBError query(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                    pplx::cancellation_token token = pplx::cancellation_token::none());
    // query, then the first row: NoError on a row, NoMoreRows when there is none, or the step's error.
    QZDBError queryRow(QZSQLQueryBuilder& builder, std::shared_ptr<QZDBResult>& result, bool cache,
                       pplx::cancellation_token token = pplx::cancellation_token::none());
    // Runs a statement to its end; on success reports the changed rows and the last row id (cut to 32 bits).
    QZDBError nonQuery(QZSQLQueryBuilder& builder, bool cache, int* changedRows = nullptr,
                       uint32_t* lastRowId = nullptr,
                       pplx::cancellation_token token = pplx::cancellation_token::none());
    // Runs a script of statements with no bindings.
    QZDBError runSeriesOfNonQueries(const std::string& sqlText,
                                    pplx::cancellation_token token = pplx::cancellation_token::none()) const;
    // The statement's rows as text (console, query plans): a header, at most 10001 rows, " | " between values.
    std::string execSQL(const std::string& sqlText);
    // One read-only statement run for another device of the account, as binary JSON rows. Secret columns and
    // secret configuration values cannot be read; anything but a single read-only query is refused (key 12).
    std::shared_ptr<QZBJsonRWBase<QZBJsonVectorBuffer<128ul>>> execRSQL(const std::string& sqlText);
    // The statement's rows as a JSON array of objects; {"error", "errorMessage"} when it cannot be prepared.
    nlohmann::json execSQLToJson(const std::string& sqlText);
    // Whether `table` has `column`; a missing table gives false and NoError.
    QZDBError doesColumnExist(const std::string& table, const std::string& column, bool& exists);

    // Attaches (numbering it) or, with null, detaches the connection's transaction.
    void setCurrentTransaction(std::shared_ptr<QZDBTransaction> transaction);
    std::shared_ptr<QZDBTransaction> getCurrentTransaction() const { return currentTransaction; }
    int64_t getTransactionId() const { return transactionId; }
    // Whether SQLite is inside a transaction on this connection.
    bool isInsideSqliteTransaction() const;
    // Truncating WAL checkpoint of all databases; true when SQLite reported a failure.
    bool checkPoint(bool unused);
    // Nothing to do on this platform; false.
    bool fsync() { return false; }
    // Warns about a statement with a WHERE clause that did full table scans.
    static void checkStatementForScans(sqlite3_stmt* statement);

    // The statement's text with its bound values for the trace; without them (as prepared) for statements on
    // tables that hold secrets. Nothing when SQLite cannot give the text.
    static std::optional<std::string> tracedStatementText(sqlite3_stmt* statement);
    // Offers a result code to the throttled trace of the file's first 32 bytes.
    void traceFileHeader(int code) const;
    // Tells the application that this connection's catalog is corrupt.
    void notifyCorrupted() const;

    sqlite3* getHandle() const { return handle; }
    const std::string& getOpenedPath() const { return openedPath; }
    const std::string& getName() const { return name; }
    QZDeviceType getDeviceType() const { return deviceType; }

    // The device type of this machine, set when the main catalog opens.
    static std::atomic<uint32_t> _mainCatalogDeviceType;

private:
    static int busyHandler(void* context, int count);
    static int progressHandler(void* context);
    static int traceCallback(unsigned event, void* context, void* p, void* x);
    void installTrace();
    void removeTrace();
    void profileStatement(sqlite3_stmt* statement, uint64_t nanoseconds);
    QZDBError runSetup(const std::string& text, bool reportErrors = true);
    // query up to the bound statement, without the result.
    QZDBError prepare(QZSQLQueryBuilder& builder, bool cache, pplx::cancellation_token token,
                      std::shared_ptr<QZDBPreparedStatement>& statement);
    // The position texts an error of each kind is traced with.
    struct ErrorPositions {
        const char* ioError;
        const char* corrupt;
        const char* constraint;
        const char* other;
    };
    // The QZDBError of SQLite result `code` for statement `text`, tracing IO, corruption and constraint errors, and
    // other errors when `reportOther`; a corrupt database is also reported to the corruption notice.
    QZDBError mapError(int code, const std::string& text, const ErrorPositions& positions, bool reportOther) const;
    QZDBError runIntegrityCheck();

    std::map<std::string, std::shared_ptr<QZDBPreparedStatement>> statementCache;
    std::shared_ptr<QZDBTransaction> currentTransaction;
    int64_t transactionId = 0;
    sqlite3* handle = nullptr;
    std::string openedPath;
    QZDeviceType deviceType;
    std::string name;
    QZFSPath path;

    static std::atomic<int64_t> _maxTransactionId;
};
