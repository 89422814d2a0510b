// QZDBPreparedStatement: one prepared SQLite statement, its column names and the binding of a builder's values.
// Shared by the connection's statement cache and the results made from it; finalised by the last holder.
#pragma once

#include "QZSQLQueryBuilder.h"
#include "SQLPerformanceCounter.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

class QZDBConnection;

class QZDBPreparedStatement {
public:
    QZDBPreparedStatement(sqlite3* db, sqlite3_stmt* statement, QZDBConnection* connection);
    // Finalises the statement; a failure is logged.
    ~QZDBPreparedStatement();
    QZDBPreparedStatement(const QZDBPreparedStatement&) = delete;
    QZDBPreparedStatement& operator=(const QZDBPreparedStatement&) = delete;

    // Maps every column name, and the part after the first full stop of a dotted name, to its index (a later
    // column of the same name wins). Done once.
    void initializeColumns();
    // Binds value i to placeholder i+1 by its kind; SQLite copies texts and blobs.
    void setBindings(const QZSQLQueryBuilder::Bindings& bindings);
    // A result now reads the statement.
    void addRef();
    // sqlite3_step, marking this statement as the calling thread's running one meanwhile.
    int step();
    // The result is done: resets the statement and clears its bindings, reporting failures.
    void release();

    bool isInUse() const { return inUse; }
    int32_t getUseCount() const { return useCount; }
    int32_t getColumnCount() const { return columnCount; }
    const std::map<std::string, int32_t>& getColumnIndex() const { return columnIndex; }
    sqlite3* getDb() const { return db; }
    sqlite3_stmt* getStatement() const { return statement; }
    QZDBConnection* getConnection() const { return connection; }
    // The statement's entry in the per-text statistics.
    SQLPerformanceCounter::Slot& statisticsSlot() { return statistics; }
    // The statement whose step or reset runs on the calling thread (the statement trace reports from inside
    // them), or null.
    static QZDBPreparedStatement* running();

private:
    int32_t columnCount = 0;
    std::map<std::string, int32_t> columnIndex;
    sqlite3* db;
    sqlite3_stmt* statement;
    QZDBConnection* connection;
    bool inUse = false;
    int32_t useCount = 0;
    SQLPerformanceCounter::Slot statistics;
};
