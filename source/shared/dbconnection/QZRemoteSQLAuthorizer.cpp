// QZRemoteSQLAuthorizer: the read-only, secret-free statement preparation for other devices.
#include "QZRemoteSQLAuthorizer.h"

#include <strings.h>

#include <cctype>

namespace {
struct SecretColumn {
    const char* table;
    const char* column;
};
constexpr SecretColumn kSecretColumns[] = {
    {"Account", "AccountKey"},       {"Account", "PeerToPeerKey"},       {"Account", "Cipher"},
    {"Account", "ClientCipher"},     {"Account", "ClientPeerToPeerKey"}, {"NetworkNode", "S3Key"},
    {"NetworkNode", "GuestModePin"},
};
constexpr const char* kConfigurationView =
    "CREATE TEMP VIEW Configuration AS SELECT * FROM main.Configuration WHERE ConfigKey COLLATE NOCASE NOT IN "
    "('cookie', 'TLS_PrivateKey', 'TLS_Certificate', 'quozel_auth', 'rtoken')";

bool same(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

bool onlyBlanksAndSemicolons(const char* text) {
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';')
            return false;
    return true;
}

bool mainTableExists(sqlite3* handle, const char* table) {
    sqlite3_stmt* statement = nullptr;
    bool exists = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1,
                           &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        exists = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return exists;
}
} // namespace

QZRemoteSQLAuthorizer::QZRemoteSQLAuthorizer(sqlite3* handle) : handle(handle) {
    if (handle && mainTableExists(handle, "Configuration"))
        viewCreated = sqlite3_exec(handle, kConfigurationView, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QZRemoteSQLAuthorizer::~QZRemoteSQLAuthorizer() {
    if (!handle)
        return;
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    if (viewCreated)
        sqlite3_exec(handle, "DROP VIEW temp.Configuration", nullptr, nullptr, nullptr);
}

int QZRemoteSQLAuthorizer::prepare(const std::string& sqlText, sqlite3_stmt** statement, std::string& refusal) {
    *statement = nullptr;
    if (!handle) {
        refusal = "No database";
        return SQLITE_MISUSE;
    }
    sqlite3_set_authorizer(handle, &QZRemoteSQLAuthorizer::authorize, this);
    const char* tail = nullptr;
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(handle, sqlText.c_str(), static_cast<int>(sqlText.size()), &prepared, &tail);
    if (code != SQLITE_OK) {
        refusal = sqlite3_errmsg(handle);
        sqlite3_finalize(prepared);
        return code;
    }
    if (!prepared) {
        refusal = "No statement";
        return SQLITE_MISUSE;
    }
    if (!onlyBlanksAndSemicolons(tail)) {
        refusal = "Only one statement may be run";
        sqlite3_finalize(prepared);
        return SQLITE_AUTH;
    }
    if (!sqlite3_stmt_readonly(prepared)) {
        refusal = "Only read-only statements may be run";
        sqlite3_finalize(prepared);
        return SQLITE_AUTH;
    }
    *statement = prepared;
    return SQLITE_OK;
}

int QZRemoteSQLAuthorizer::authorize(void*, int action, const char* first, const char* second, const char* database,
                                     const char* trigger) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        for (const SecretColumn& secret : kSecretColumns)
            if (same(first, secret.table) && same(second, secret.column))
                return SQLITE_DENY;
        // The configuration is read only through the view that leaves the secret keys out.
        if (same(first, "Configuration") && same(database, "main") && !same(trigger, "Configuration"))
            return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}
