// QZDBCancellableQuery: while it lives, cancelling the token interrupts whatever statement the connection runs.
#pragma once

#include <pplx/pplxtasks.h>

#include <sqlite3.h>

class QZDBCancellableQuery {
public:
    // Registers the interrupt when the token can be cancelled; a null handle registers nothing.
    QZDBCancellableQuery(sqlite3* handle, pplx::cancellation_token token);
    // Removes the registration.
    ~QZDBCancellableQuery();
    QZDBCancellableQuery(const QZDBCancellableQuery&) = delete;
    QZDBCancellableQuery& operator=(const QZDBCancellableQuery&) = delete;

private:
    pplx::cancellation_token_registration registration;
    pplx::cancellation_token token;
    bool registered = false;
};
