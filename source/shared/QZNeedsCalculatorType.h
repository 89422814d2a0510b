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
    Has = 2,                   // what devices hold
    FaceDetection = 4,         // face detection
    SyncPolicy = 8,            // the folders' sync policies
    AutoTPO = 32,              // automatic fetch and auto ranking
    Categories = 128,          // effective categories
    ImageTagged = 512,         // image tagging
    MediaClassification = 1024 // media classification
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
    // The other single steps, and every step (with the holdings of every device).
    static QZNeedsCalculatorType None() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::None); }
    static QZNeedsCalculatorType All() {
        QZNeedsCalculatorType type(QZNeedsCalculatorValue::All);
        type.devicesForHas_.emplace(QZDeviceId::Empty);
        return type;
    }
    static QZNeedsCalculatorType SyncPolicy() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::SyncPolicy); }
    static QZNeedsCalculatorType FaceDetection() {
        return QZNeedsCalculatorType(QZNeedsCalculatorValue::FaceDetection);
    }
    static QZNeedsCalculatorType MediaClassification() {
        return QZNeedsCalculatorType(QZNeedsCalculatorValue::MediaClassification);
    }
    static QZNeedsCalculatorType Categories() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::Categories); }
    static QZNeedsCalculatorType ImageTagged() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::ImageTagged); }

    QZNeedsCalculatorValue value() const { return value_; }
    // Whether any step is selected.
    bool any() const { return value_ != QZNeedsCalculatorValue::None; }
    // Whether the step (or steps) `step` are all selected; everything is selected by All.
    bool selects(QZNeedsCalculatorValue step) const {
        return (static_cast<int32_t>(value_) & static_cast<int32_t>(step)) == static_cast<int32_t>(step);
    }
    // The devices whose holdings are recalculated; QZDeviceId::Empty stands for every device.
    const vector_set<QZDeviceId>& devicesForHas() const { return devicesForHas_; }
    // The union: the steps of both, the devices of both.
    QZNeedsCalculatorType& operator|=(const QZNeedsCalculatorType& other) {
        value_ = static_cast<QZNeedsCalculatorValue>(static_cast<int32_t>(value_) | static_cast<int32_t>(other.value_));
        for (QZDeviceId device : other.devicesForHas_)
            devicesForHas_.emplace(device);
        return *this;
    }
    // Equal flags and device sets.
    friend bool operator==(const QZNeedsCalculatorType&, const QZNeedsCalculatorType&) = default;

private:
    QZNeedsCalculatorValue value_;
    vector_set<QZDeviceId> devicesForHas_; // the devices whose holdings are recalculated
};
