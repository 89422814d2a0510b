// QZFDLSyncSetting: a device's sync setting for one folder as the settings panels hand it to setFDL: an intention
// and custom filters per rendition size, and whether it overrides every setting below the folder.
#pragma once

#include "QZCustomSyncSetting.h"
#include "QZFilterIntention.h"

struct QZFDLSyncSetting {
    struct Entry {
        QZFilterIntention intention = QZFilterIntention::None;
        QZCustomSyncSetting custom;
    };
    Entry large;
    Entry medium;
    Entry small;
    bool overrideChildren = false;
};
