// QZNeedsCalculatorType: what a needs calculation recalculates, a set of step flags and, for the "has" step, the
// devices concerned. Catalog restamps carry one.
#pragma once

#include "QZDeviceId.h"
#include "vector_set.h"

#include <cstdint>

// Step flags of a needs calculation.
enum class QZNeedsCalculatorValue : int32_t {
    All = -1,
    None = 0,
    Has = 2,        // what devices hold
    SyncPolicy = 8, // what the devices' folder sync settings ask for
    AutoTPO = 32,   // automatic fetch and auto ranking
};

class QZNeedsCalculatorType {
public:
    explicit QZNeedsCalculatorType(QZNeedsCalculatorValue value) : value_(value) {}

    // The holdings of `device`; QZDeviceId::Empty stands for every device.
    static QZNeedsCalculatorType CalculateHasForDevice(QZDeviceId device) {
        QZNeedsCalculatorType type(QZNeedsCalculatorValue::Has);
        type.devicesForHas_.emplace(device);
        return type;
    }
    // Automatic thumbnail and preview fetching.
    static QZNeedsCalculatorType AutoTPO() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::AutoTPO); }
    // The folder sync settings of every device, for all folders.
    static QZNeedsCalculatorType SyncPolicy() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::SyncPolicy); }
    // Every step for every device.
    static QZNeedsCalculatorType All() {
        return CalculateHasForDevice(QZDeviceId::Empty).withValue(QZNeedsCalculatorValue::All);
    }

    QZNeedsCalculatorValue value() const { return value_; }
    // Equal flags and device sets.
    friend bool operator==(const QZNeedsCalculatorType&, const QZNeedsCalculatorType&) = default;

private:
    QZNeedsCalculatorType withValue(QZNeedsCalculatorValue value) {
        value_ = value;
        return *this;
    }

    QZNeedsCalculatorValue value_;
    vector_set<QZDeviceId> devicesForHas_; // the devices whose holdings are recalculated
};
