// QZRemoteSQLAuthorizer: prepares a statement that another device of the account asked to run. Only one
// read-only query is accepted; it may not read the secret columns of Account and NetworkNode, and sees the
// Configuration table without its secret keys. Lives while the statement runs.
#pragma once

#include <sqlite3.h>

#include <string>

class QZRemoteSQLAuthorizer {
public:
    // Shadows Configuration with a view that leaves the secret keys out.
    explicit QZRemoteSQLAuthorizer(sqlite3* handle);
    // Removes the authorizer and the view.
    ~QZRemoteSQLAuthorizer();
    QZRemoteSQLAuthorizer(const QZRemoteSQLAuthorizer&) = delete;
    QZRemoteSQLAuthorizer& operator=(const QZRemoteSQLAuthorizer&) = delete;

    // Prepares `sqlText` under the authorizer. On success `statement` is set and SQLITE_OK returned; otherwise
    // `statement` is null, `refusal` says why and the SQLite code (or SQLITE_AUTH for a refusal) is returned.
    int prepare(const std::string& sqlText, sqlite3_stmt** statement, std::string& refusal);

    // The authorizer callback: allows SELECT, function calls and reads other than of secrets.
    static int authorize(void* context, int action, const char* first, const char* second, const char* database,
                         const char* trigger);

private:
    sqlite3* handle;
    bool viewCreated = false;
};
