// QZNetworkNode: the record of one device of the account (computer, phone, removable drive, NAS, storage
// account, the product's cloud): what it is, what it keeps, the space it leaves free, its sync switches and its
// storage settings. Replicated whole and keyed by DeviceId. The storage secret (S3Key) and the guest passcode
// (GuestModePin) travel under their sids like every field but are masked in every text made for people.
#pragma once

#include "QZNetworkNode_Base.h"

#include <memory>
#include <string>

class QZNetworkNode : public QZNetworkNode_Base {
public:
    // What the text forms show in place of a secret that is set.
    static constexpr const char* kMaskedSecret = "********";

    using QZNetworkNode_Base::QZNetworkNode_Base;

    bool eventsRequireLatest() const override { return true; }
    // The generic form, except for a device still being set up (DeviceId BootStrap): the revision and the
    // replicated fields only, without extension data or local fields whatever the flags ask. With
    // SerializeForDisplay, S3Key and GuestModePin are written as kMaskedSecret when set.
    void serializeToJSON(QZRecordBJsonWriter& writer, SerializationFlags flags) override;
    // Every field and the persistable state (revision, extension data, modified-field set).
    std::shared_ptr<QZNetworkNode> cloneNode() const;
    // The device's sync settings (Shuttle: key 1 maximum document size, key 2 maximum video size).
    const QZRecordBJsonWriter& getSyncSettings() const { return getShuttle(); }
    // "QZNetworkNode <DeviceId>": secrets never enter it.
    std::string toString() const override;

    // The device type's text ("(undefined)" for values not in the table), the role's text (empty for values not
    // in the table), and the account-wide flags' names joined with "|".
    static std::string getDeviceTypeAsText(uint32_t type);
    static std::string getDeviceRoleAsString(uint32_t role);
    static std::string accountWideFlagsToString(uint32_t flags);
};
