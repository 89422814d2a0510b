// TransactionVariableType: the kind of a keyed transaction variable; with two hashes it keys the variable.
#pragma once

#include <cstdint>

enum class TransactionVariableType : int32_t {
    // Pending media-container recalculations.
    MediaContainerRecalculation = 1,
    // The Needs row of a newly assigned needs id.
    NeedsRow = 4,
};
