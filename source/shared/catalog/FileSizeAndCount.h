// FileSizeAndCount: the catalog's byte sums of one media file type: all files, those held on this device, those
// held in the platform's system photo library, and the number of files.
#pragma once

#include <cstdint>

struct FileSizeAndCount {
    int64_t total = 0;
    int64_t onDevice = 0;
    int64_t inSystemLibrary = 0;
    uint64_t count = 0;
};
