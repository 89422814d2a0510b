// QZDBCancellableQuery: token registration around a long statement run.
#include "QZDBCancellableQuery.h"

QZDBCancellableQuery::QZDBCancellableQuery(sqlite3* handle, pplx::cancellation_token token) : token(token) {
    if (handle && token.is_cancelable()) {
        registration = token.register_callback([handle] { sqlite3_interrupt(handle); });
        registered = true;
    }
}

QZDBCancellableQuery::~QZDBCancellableQuery() {
    if (registered)
        token.deregister_callback(registration);
}
