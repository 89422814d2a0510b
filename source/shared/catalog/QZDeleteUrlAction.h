// QZDeleteUrlAction: the file actions the catalog defers until after a commit (QZCatalog::queueDeleteUrl).
#pragma once

#include <cstdint>

enum class QZDeleteUrlAction : int32_t {
    DeleteFolderIfEmpty = 3,
    Delete = 4,
    Trash = 5,
    DeleteFile = 6,
    MoveToVersions = 7, // into the target folder, under a sub-folder named from the file's modification time
    Move = 8,           // to the target path
    Copy = 9,           // to the target path
};
