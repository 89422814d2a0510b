// QZDBPreparedStatement: binding, column names and the statement's end of life.
#include "QZDBPreparedStatement.h"

#include "QZDBConnection.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationSQL.h"

#include <utility>

namespace {
thread_local QZDBPreparedStatement* runningOnThread = nullptr;
}

QZDBPreparedStatement::QZDBPreparedStatement(sqlite3* db, sqlite3_stmt* statement, QZDBConnection* connection)
    : db(db), statement(statement), connection(connection) {}

QZDBPreparedStatement::~QZDBPreparedStatement() {
    const char* sql = sqlite3_sql(statement);
    std::string text = sql ? sql : "";
    int code = sqlite3_finalize(statement);
    if (code != SQLITE_OK && code != SQLITE_SCHEMA) {
        QZInstrumentation::Log::Error("DBPREP: ~QZDBResult(): " + QZDBConnection::getLastError(db));
        QZInstrumentation::Log::Error("DBPREP: SQL For Last: " + text);
    }
}

void QZDBPreparedStatement::initializeColumns() {
    if (columnCount >= 1)
        return;
    columnCount = sqlite3_column_count(statement);
    for (int32_t i = 0; i < columnCount; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        if (!name)
            continue;
        std::string columnName = name;
        columnIndex[columnName] = i;
        if (size_t dot = columnName.find('.'); dot != std::string::npos)
            columnIndex[columnName.substr(dot + 1)] = i;
    }
}

void QZDBPreparedStatement::setBindings(const QZSQLQueryBuilder::Bindings& bindings) {
    using Kind = QZSQLVariant::Kind;
    for (size_t i = 0; i < bindings.size(); ++i) {
        const QZSQLVariant& value = bindings[i];
        int index = static_cast<int>(i + 1);
        auto bindBytes = [&](const uint8_t* bytes, size_t count, bool empty) {
            if (empty)
                sqlite3_bind_zeroblob(statement, index, 0);
            else
                sqlite3_bind_blob64(statement, index, bytes, count, SQLITE_TRANSIENT);
        };
        switch (value.kind()) {
        case Kind::Int32:
            sqlite3_bind_int(statement, index, value.get<int32_t>());
            break;
        case Kind::Int64:
            sqlite3_bind_int64(statement, index, value.get<int64_t>());
            break;
        case Kind::Double:
            sqlite3_bind_double(statement, index, value.get<double>());
            break;
        case Kind::Hash: {
            const QZHash& hash = value.get<QZHash>();
            bindBytes(hash.data(), QZHash::kSize, hash.empty());
            break;
        }
        case Kind::TRev: {
            const QZTRev& trev = value.get<QZTRev>();
            bindBytes(trev.data(), QZTRev::kSize, trev.empty());
            break;
        }
        case Kind::TRevKindAndVersion: {
            const QZTRevKindAndVersion& kv = value.get<QZTRevKindAndVersion>();
            bindBytes(kv.data(), QZTRevKindAndVersion::kSize, kv.empty());
            break;
        }
        case Kind::Text: {
            const std::string& text = value.get<std::string>();
            sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case Kind::Blob: {
            const QZBlob& blob = value.get<QZBlob>();
            sqlite3_bind_blob64(statement, index, blob.data(), blob.size(), SQLITE_TRANSIENT);
            break;
        }
        case Kind::BJson: {
            const std::vector<uint8_t>& bytes = value.get<QZSQLVariant::BJsonBytes>().bytes;
            sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        case Kind::Pointer: {
            const QZSQLVariant::Pointer& p = value.get<QZSQLVariant::Pointer>();
            sqlite3_bind_pointer(statement, index, const_cast<void*>(p.address), p.typeName, nullptr);
            break;
        }
        }
    }
}

void QZDBPreparedStatement::addRef() {
    inUse = true;
    ++useCount;
}

int QZDBPreparedStatement::step() {
    QZDBPreparedStatement* outer = std::exchange(runningOnThread, this);
    int code = sqlite3_step(statement);
    runningOnThread = outer;
    return code;
}

QZDBPreparedStatement* QZDBPreparedStatement::running() {
    return runningOnThread;
}

void QZDBPreparedStatement::release() {
    inUse = false;
    // Resetting a statement that has not run to its end ends its profile.
    QZDBPreparedStatement* outer = std::exchange(runningOnThread, this);
    int code = sqlite3_reset(statement);
    runningOnThread = outer;
    if (code != SQLITE_OK && code != SQLITE_SCHEMA)
        QZInstrumentation::SQL::Error(QZDBConnection::getLastError(db), code, sqlite3_sql(statement), "release");
    code = sqlite3_clear_bindings(statement);
    if (code != SQLITE_OK && code != SQLITE_SCHEMA)
        QZInstrumentation::SQL::Error(QZDBConnection::getLastError(db), code, sqlite3_sql(statement), "clearbindings");
}
