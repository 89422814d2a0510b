// QZDeviceUpgradingChangedEvent: tells the application that a catalog's schema upgrade started or ended.
#pragma once

#include "QZBaseEvent.h"
#include "QZDeviceId.h"

class QZDeviceUpgradingChangedEvent : public QZBaseEvent {
public:
    static constexpr int kType = 130;

    QZDeviceUpgradingChangedEvent(QZDeviceId device, bool upgrading)
        : QZBaseEvent(kType), device_(device), upgrading_(upgrading) {}
    // The catalog's local device id.
    QZDeviceId getDevice() const { return device_; }
    bool isUpgrading() const { return upgrading_; }

private:
    QZDeviceId device_;
    bool upgrading_;
};
