// QZDBConnection: the statement trace (events, per-text statistics, query plans) and the file-header trace.
#include "QZDBConnection.h"

#include "QZDBPreparedStatement.h"
#include "QZInstrumentationSQL.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSQLiteGlobalStartup.h"
#include "QZThreadTracker.h"
#include "QueryMetrics.h"
#include "SQLPerformanceCounter.h"

#include <strings.h>

#include <ctime>
#include <fstream>
#include <memory>

namespace {
constexpr unsigned kTraceMask = SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW | SQLITE_TRACE_CLOSE;

// The monotonic clock at its coarse resolution (a few milliseconds), which is plenty for windows of minutes and
// cheap enough to read after every statement step.
int64_t steadyNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::atomic<int64_t> nextCorruptHeaderTraceTime{steadyNanoseconds()};
std::atomic<int64_t> nextSuccessHeaderTraceTime{steadyNanoseconds()};

// Statements on the tables that hold secrets (account keys, storage keys, secret configuration values) are traced
// without their bound values.
bool mayCarrySecrets(const char* sql) {
    if (!sql)
        return false;
    for (const char* table : {"Account", "NetworkNode", "Configuration"})
        for (const char* p = sql; *p; ++p)
            if (strncasecmp(p, table, std::char_traits<char>::length(table)) == 0)
                return true;
    return false;
}

bool indexTracingEnabled() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs && prefs->enableIndexTracing.get();
}
} // namespace

std::optional<std::string> QZDBConnection::tracedStatementText(sqlite3_stmt* statement) {
    const char* sql = sqlite3_sql(statement);
    if (mayCarrySecrets(sql))
        return sql ? std::optional<std::string>(sql) : std::nullopt;
    std::unique_ptr<char, decltype(&sqlite3_free)> expanded(sqlite3_expanded_sql(statement), &sqlite3_free);
    return expanded ? std::optional<std::string>(expanded.get()) : std::nullopt;
}

void QZDBConnection::installTrace() {
    sqlite3_trace_v2(handle, kTraceMask, &QZDBConnection::traceCallback, this);
}

void QZDBConnection::removeTrace() {
    sqlite3_trace_v2(handle, kTraceMask, nullptr, nullptr);
}

int QZDBConnection::traceCallback(unsigned event, void* context, void* p, void* x) {
    auto* connection = static_cast<QZDBConnection*>(context);
    switch (event) {
    case SQLITE_TRACE_STMT:
        if (QZInstrumentation::SQL::IsTraceEnabledTrace()) {
            auto statement = static_cast<sqlite3_stmt*>(p);
            if (auto text = tracedStatementText(statement))
                QZInstrumentation::SQL::Trace(x ? static_cast<const char*>(x) : "", *text);
        }
        break;
    case SQLITE_TRACE_PROFILE:
        connection->profileStatement(static_cast<sqlite3_stmt*>(p), *static_cast<sqlite3_uint64*>(x));
        break;
    case SQLITE_TRACE_ROW:
        if (QZInstrumentation::SQL::IsTraceEnabledRow())
            if (auto text = tracedStatementText(static_cast<sqlite3_stmt*>(p)))
                QZInstrumentation::SQL::Row(*text);
        break;
    case SQLITE_TRACE_CLOSE: {
        auto db = static_cast<sqlite3*>(p);
        const char* fileName = sqlite3_db_filename(db, "main");
        QZInstrumentation::SQL::ClosedConnection(db, fileName ? fileName : "");
        break;
    }
    default:
        break;
    }
    return 1;
}

void QZDBConnection::profileStatement(sqlite3_stmt* statement, uint64_t nanoseconds) {
    double ms = static_cast<double>(nanoseconds) / 1000000.0;
    auto wholeMs = static_cast<long long>(ms);
    const char* sqlText = sqlite3_sql(statement);
    std::string_view sql = sqlText ? sqlText : "";
    if (QZDBPreparedStatement* running = QZDBPreparedStatement::running();
        running && running->getStatement() == statement)
        SQLPerformanceCounter::record(sql, ms, running->statisticsSlot());
    else
        SQLPerformanceCounter::record(sql, ms);
    QZSQLiteGlobalStartup::totalTime().addDirectTime(ms);

    if (QZInstrumentation::SQL::IsTraceEnabledExpandedStatement()) {
        if (auto text = tracedStatementText(statement))
            QZInstrumentation::SQL::ExpandedStatement(wholeMs, *text, this);
    } else if (QZInstrumentation::SQL::IsTraceEnabledStatement()) {
        QZInstrumentation::SQL::Statement(wholeMs, InternedStringParam(std::string(sql)), this);
    }
    if (nanoseconds > 100000000ull && QZInstrumentation::SQL::IsTraceEnabledSlowStatement()) {
        if (auto text = tracedStatementText(statement)) {
            auto tick = static_cast<long long>(QZThreadTracker::tlsGetLoopIteration());
            std::string sqlCopy(sql);
            InternedStringParam interned(sqlCopy);
            QZInstrumentation::SQL::SlowStatement(tick, wholeMs, interned, *text, this);
            if (nanoseconds > 500000000ull)
                QZInstrumentation::SQL::VerySlowStatement(tick, wholeMs, interned, *text, this);
        }
    }
    if (!indexTracingEnabled())
        return;
    std::lock_guard lock(QueryMetrics::indexMappingMutex);
    auto it = QueryMetrics::indexMapping.find(std::string(sql));
    if (it != QueryMetrics::indexMapping.end()) {
        it->second.add(ms);
        return;
    }
    removeTrace();
    std::string plan = execSQL("explain query plan " + std::string(sql));
    installTrace();
    QueryMetrics::indexMapping.emplace(std::string(sql), QueryMetrics{1, ms, ms, ms, std::move(plan)});
}

void QZDBConnection::traceFileHeader(int code) const {
    if (!QZInstrumentation::SQL::IsTraceEnabledFileHeader())
        return;
    int64_t now = steadyNanoseconds();
    constexpr int64_t second = 1000000000;
    int primary = code & 0xFF;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
        if (now <= nextCorruptHeaderTraceTime.load())
            return;
        nextCorruptHeaderTraceTime.exchange(now + 300 * second);
        nextSuccessHeaderTraceTime.exchange(now + 3600 * second);
    } else {
        if (now <= nextSuccessHeaderTraceTime.load())
            return;
        nextSuccessHeaderTraceTime.exchange(now + 3600 * second);
    }
    std::ifstream file(path.path, std::ios::binary);
    char header[32];
    if (!file || !file.read(header, sizeof header))
        return;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char c : header) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0xF];
    }
    QZInstrumentation::SQL::FileHeader(handle, code, hex);
}
