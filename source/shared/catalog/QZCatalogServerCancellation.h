// QZCatalogServerCancellation: what a queued catalog-thread work item shares with the callback registered on its
// cancellation token, so that exactly one of the catalog thread and the cancelling thread runs the chore.
#pragma once

#include "QZMutexBase.h"

#include <pplx/pplxtasks.h>

struct QZCatalogServerCancellation {
    QZMutexBase mutex; // guards `claimed`
    bool claimed = false;
    pplx::cancellation_token token = pplx::cancellation_token::none();
    pplx::cancellation_token_registration registration;
};
