// QZSQLiteGlobalStartup: one-time SQLite configuration.
#include "QZSQLiteGlobalStartup.h"

#include "QZInstrumentationSQL.h"

#include <sqlite3.h>

void QZSQLiteGlobalStartup::ensure() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_LOG, &QZSQLiteGlobalStartup::log_handler, nullptr);
        return true;
    }();
    (void)configured;
}

void QZSQLiteGlobalStartup::log_handler(void*, int code, const char* message) {
    QZInstrumentation::SQL::SQLLog(code, message ? message : "", "stackTrace");
}

QZAggregateInstrumenter& QZSQLiteGlobalStartup::totalTime() {
    static QZAggregateInstrumenter timer("SQLITE");
    return timer;
}
