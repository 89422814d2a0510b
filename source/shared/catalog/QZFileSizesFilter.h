// QZFileSizesFilter: which media a file-size request of the catalog covers: a folder with every folder below it,
// a set of media row ids and a device whose originals are summed. Empty parts do not narrow the request.
#pragma once

#include "QZDeviceId.h"
#include "QZHash.h"
#include "vector_set.h"

struct QZFileSizesFilter {
    // The folder whose tree is covered; the empty hash: no folder condition.
    QZHash folder;
    // The media row ids covered; empty: no id condition.
    vector_set<unsigned> ids;
    // The device whose originals are summed; Empty: the sizes as this device's catalog sees them.
    QZDeviceId device = QZDeviceId::Empty;
};
