// QZCustomSyncSetting: the filters of a custom sync setting of one rendition size (star ratings, colour labels,
// keywords), and their text forms in a folder-device link.
#pragma once

#include "QZFilterIntention.h"

#include <cstdint>
#include <set>
#include <string>

class QZFolderDeviceLink;

struct QZCustomSyncSetting {
    std::set<int32_t> stars;         // -1 (rejected) to 5
    std::set<uint32_t> colourLabels; // 0 None, 1 Red, 2 Yellow, 3 Green, 4 Blue, 5 Purple
    std::string keywords;            // comma-separated

    // No stars, no colour labels and no keywords.
    bool empty() const;
    // An empty setting sets the size's intention to None and leaves its filters; otherwise writes the star
    // filter ("-1,0,5"), the colour-label filter ("Red,Blue"; labels above 5 are left out) and the keywords.
    void populateFDL(QZFolderDeviceLink& link, QZFDLSize size) const;

    // The name of colour label `label`; empty above 5.
    static const char* colourLabelName(uint32_t label);
};
