// QZBucketType: the kinds of Merkle buckets: the six small record tables (one bucket each), the folder-device links
// (which never travel) and the resources (4,096 buckets by the first 12 bits of their unique hash).
#pragma once

#include <cstdint>

enum QZBucketType : int32_t {
    QZBucketTypeAccounts = 1,
    QZBucketTypeDevices = 2, // NetworkNode
    QZBucketTypeDeviceData = 3,
    QZBucketTypeSystem = 4,
    QZBucketTypeMessages = 5,
    QZBucketTypeUser = 6,
    QZBucketTypeFDLs = 7,
    QZBucketTypeResources = 8,
};
