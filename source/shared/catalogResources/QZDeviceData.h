// QZDeviceData: the record each device keeps about itself and replicates whole to the others: build and protocol,
// catalog size and counts, bytes of originals, previews and thumbnails known and held, sync status bits, the
// invitation of a guest device and its paths document. Keyed by DeviceId. Records read from the catalog are shared:
// writers change a clone (cloneNode) and persist it.
#pragma once

#include "FileSizeAndCount.h"
#include "QZDeviceData_Base.h"
#include "QZDevicePaths.h"
#include "QZMediaFileType.h"

#include <map>
#include <memory>

class QZDeviceData : public QZDeviceData_Base {
public:
    // Catalog events raised by the upsert hook.
    static constexpr int32_t kGuestDeviceAddedEvent = 116;
    static constexpr int32_t kCheckDeviceForDiskFullEvent = 184;
    static constexpr int32_t kShowAlertPathLimitsEvent = 192;
    static constexpr int32_t kDiskQuotaExceededEvent = 193;
    static constexpr int32_t kDeviceSyncStatusChangedEvent = 194;
    // Field indexes the hook tests.
    static constexpr int32_t kPathsIndex = 3;
    static constexpr int32_t kSyncStatusIndex = 31;
    static constexpr int32_t kInvitationIndex = 33;
    // Sync status bits.
    static constexpr uint32_t kDiskQuotaExceeded = 1;
    static constexpr uint32_t kDiskFull = 2;
    static constexpr uint32_t kSyncingDisabled = 4;

    using QZDeviceData_Base::QZDeviceData_Base;

    // Every field and the persistable state (revision, modified-field set, extension data).
    std::shared_ptr<QZDeviceData> cloneNode() const;

    // Raises, when the transaction completes: CheckDeviceForDiskFull on a Paths change (and ShowAlertPathLimits
    // when Paths is larger than QZDevicePaths::kSizeLimit); DeviceSyncStatusChanged on a SyncStatus change (and
    // DiskQuotaExceeded when the disk-full or quota bit differs from the previous record's, or from 0 without
    // one); GuestDeviceAdded for a replicated record, new or with a changed Invitation, whose Invitation is set.
    // No error.
    QZDBError onUpsert(bool replicated, bool isNew, const QZPersistableObject* previous, QZDeviceId device) override;

    bool getDiskQuotaExceeded() const { return (getSyncStatus() & kDiskQuotaExceeded) != 0; }
    bool getDiskFull() const { return (getSyncStatus() & kDiskFull) != 0; }
    bool getSyncingDisabled() const { return (getSyncStatus() & kSyncingDisabled) != 0; }
    // Each sets or clears its bit, leaving the others; whether SyncStatus changed.
    bool setDiskQuotaExceeded(bool value) { return setStatusBit(kDiskQuotaExceeded, value); }
    bool setDiskFull(bool value) { return setStatusBit(kDiskFull, value); }
    bool setSyncingDisabled(bool value) { return setStatusBit(kSyncingDisabled, value); }

    // The paths document read from Paths.
    QZDevicePaths getDevicePaths() const { return QZDevicePaths(getPaths()); }

    // Stores the byte totals of `sizes`: originals (types 1 to 5: total, held here, in the system library),
    // previews (6) and thumbnails (7); types missing from `sizes` count as 0 and are not added to it. False
    // without a change, and at once for an empty `sizes` unless `evenIfEmpty`.
    bool updateFileSizes(const std::map<QZMediaFileType::Enum, FileSizeAndCount>& sizes, bool evenIfEmpty);

private:
    bool setStatusBit(uint32_t bit, bool value) { return setSyncStatus((getSyncStatus() & ~bit) | (value ? bit : 0)); }
};
