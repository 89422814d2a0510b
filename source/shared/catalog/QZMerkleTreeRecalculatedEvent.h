// QZMerkleTreeRecalculatedEvent: the application event fired when a catalog's Merkle tree was recomputed: the
// catalog's device, the resource root and the Account and NetworkNode hashes.
#pragma once

#include "QZBaseEvent.h"
#include "QZDeviceId.h"
#include "QZHash.h"

class QZMerkleTreeRecalculatedEvent : public QZBaseEvent {
public:
    static constexpr int kType = 168;

    QZMerkleTreeRecalculatedEvent(QZDeviceId device, const QZHash& resourceRoot, const QZHash& accounts,
                                  const QZHash& devices)
        : QZBaseEvent(kType), device(device), resourceRoot(resourceRoot), accounts(accounts), devices(devices) {}

    QZDeviceId getDevice() const { return device; }
    const QZHash& getResourceRoot() const { return resourceRoot; }
    const QZHash& getAccountHash() const { return accounts; }
    const QZHash& getNetworkNodeHash() const { return devices; }

private:
    QZDeviceId device;
    QZHash resourceRoot;
    QZHash accounts;
    QZHash devices;
};
