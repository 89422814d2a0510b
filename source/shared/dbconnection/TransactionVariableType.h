// TransactionVariableType: the kind of a keyed transaction variable; with two hashes it keys the variable.
#pragma once

#include <cstdint>

enum class TransactionVariableType : int32_t {
    // Pending media-container recalculations.
    MediaContainerRecalculation = 1,
    // The Needs row of a newly assigned needs id.
    NeedsRow = 4,
    // The buckets and the whole-catalog selector to restamp, the media whose faces to recount, and the albums and
    // folders to restamp at the end of the commit.
    BucketRestamp = 8,
    CatalogRestamp = 9,
    FaceRecount = 10,
    AlbumRestamp = 12,
    FolderRestamp = 13,
};
