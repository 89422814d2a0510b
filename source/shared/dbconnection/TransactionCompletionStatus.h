// TransactionCompletionStatus: how a transaction ended, as its completion callbacks are told.
#pragma once

#include <cstdint>

enum class TransactionCompletionStatus : int32_t {
    Committed = 0,
    CommitFailed = 1,
    // Rolled back; caches are to be reloaded.
    RolledBack = 2,
    // Rolled back after disableReloadOnRollback.
    RolledBackNoReload = 3,
};
