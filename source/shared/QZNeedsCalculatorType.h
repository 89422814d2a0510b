// QZNeedsCalculatorType: what a needs calculation recalculates, a set of step flags and, for the "has" step, the
// devices concerned, for the sync-policy step the folders concerned, and for a camera upgrade the preview version.
// Catalog restamps carry one and store it in their binary JSON.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "vector_set.h"

#include <climits>
#include <cstdint>
#include <string>

// Step flags of a needs calculation.
enum class QZNeedsCalculatorValue : int32_t {
    All = -1,
    None = 0,
    Has = 2,                   // what devices hold
    FaceDetection = 4,         // face detection
    SyncPolicy = 8,            // the folders' sync policies
    CameraUpgrade = 16,        // previews made by outdated generators
    AutoTPO = 32,              // automatic fetch and auto ranking
    Categories = 128,          // effective categories
    ImageTagged = 512,         // image tagging
    MediaClassification = 1024 // media classification
};

class QZNeedsCalculatorType {
public:
    // Selects nothing.
    QZNeedsCalculatorType() : value_(QZNeedsCalculatorValue::None) {}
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
        type.foldersForSyncPolicy_.emplace(QZHash());
        return type;
    }
    static QZNeedsCalculatorType SyncPolicy() { return QZNeedsCalculatorType(QZNeedsCalculatorValue::SyncPolicy); }
    // The sync policy of the media in `folder` and the folders below it.
    static QZNeedsCalculatorType SyncPolicy(const QZHash& folder) {
        QZNeedsCalculatorType type(QZNeedsCalculatorValue::SyncPolicy);
        type.foldersForSyncPolicy_.emplace(folder);
        return type;
    }
    // Previews made by a generator older than `previewVersion`.
    static QZNeedsCalculatorType CameraUpgrade(int32_t previewVersion) {
        QZNeedsCalculatorType type(QZNeedsCalculatorValue::CameraUpgrade);
        type.previewVersion_ = previewVersion;
        return type;
    }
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
    // The folders whose media get a new sync policy; the empty hash stands for every folder.
    const vector_set<QZHash>& getFoldersForSyncPolicy() const { return foldersForSyncPolicy_; }
    // The generator version below which previews are outdated; INT_MAX for none.
    int32_t previewVersion() const { return previewVersion_; }
    // The sync-policy step alone, for named folders (not for every folder).
    bool isByFolderSyncPolicy() const {
        return value_ == QZNeedsCalculatorValue::SyncPolicy && !foldersForSyncPolicy_.empty() &&
               !(foldersForSyncPolicy_.size() == 1 && foldersForSyncPolicy_.begin()->empty());
    }
    // The union: the steps of both, the devices and folders of both (a set holding its all marker keeps only the
    // marker), the smaller preview version.
    QZNeedsCalculatorType& operator|=(const QZNeedsCalculatorType& other);
    // Equal flags, sets and preview version.
    friend bool operator==(const QZNeedsCalculatorType&, const QZNeedsCalculatorType&) = default;

    // "All", "None", or the names of the selected steps joined by "|", then the devices, the folders (the first
    // four, then the count) and the preview version when there are any.
    std::string toString() const;
    // Writes the selector's members into the open object: key 0 the step bit numbers 1 to 9, key 1 the devices
    // (when any), key 10 an object with key 11 the preview version (when set), key 12 the folders (when any).
    void serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer) const;
    // Merges the members written by serializeToBJson, reading from `it` while it stands on an array or object;
    // leaves `it` on the first other element (or the end). A bit number above 9 selects everything.
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);

private:
    QZNeedsCalculatorValue value_;
    vector_set<QZDeviceId> devicesForHas_; // the devices whose holdings are recalculated
    vector_set<QZHash> foldersForSyncPolicy_;
    int32_t previewVersion_ = INT_MAX;
};
