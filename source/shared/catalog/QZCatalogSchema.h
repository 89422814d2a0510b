// QZCatalogSchema: creates the schema of a new or wiped catalog database: drops whatever the file holds, then runs
// the schema text of QuozelSql; and the small operations on the file as a whole (table count, debug views, compaction).
#pragma once

#include "QZDBConnection.h"
#include "QZDBConnectionPool.h"
#include "QZDBError.h"

class QZCatalog;

class QZCatalogSchema {
public:
    // Registers the program to start at log-in, drops every table and view of the calling thread's connection of
    // `pool` whose name has no underscore (SQLite's own tables and the keyword tables' shadow tables have one),
    // then creates the tables, initial rows, indexes and link views; a transfer catalog gets no keyword tables
    // and no non-transfer indexes. The debug views are added after the scripts whatever their result. Run it
    // inside the caller's transaction so that a failure leaves the file as it was. The pool's error when there is
    // no connection; the first failing DROP's error (the scripts then do not run); else the scripts' result.
    static QZDBError loadSchema(QZDBConnectionPool& pool, bool transferCatalog);
    // The number of tables in sqlite_master, or -1 when there is no connection or the query fails.
    static int countOfTables(QZDBConnectionPool& pool);
    // Drops and creates the debug views dirs, fdlx, fdl and nodes on `connection`; the script's result.
    static QZDBError addDebugViews(QZDBConnection& connection);
    // Rebuilds the database file of the calling thread's connection of `pool` (VACUUM) while holding the upsert
    // mutex of `catalog`, logging its start and, on success, its duration. The pool's error when there is no
    // connection; the statement's error when it fails (the file is then unchanged).
    static QZDBError compactDatabase(QZCatalog& catalog, QZDBConnectionPool& pool);
    // `name` as an SQL identifier in double quotes, inner double quotes doubled.
    static std::string quoteIdentifier(const std::string& name);
};
