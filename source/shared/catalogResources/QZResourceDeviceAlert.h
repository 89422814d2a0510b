// QZResourceDeviceAlert: something about resource ResourceHash that needs attention on device DeviceId: an alert
// code, a text for the user and the path concerned in its device-neutral, percent-encoded form. Its identity is
// the hash of its content, so two devices raising the same alert make the same record.
#pragma once

#include "QZResourceDeviceAlert_Base.h"

class QZResourceDeviceAlert : public QZResourceDeviceAlert_Base {
public:
    // Catalog event fired after an alert is stored.
    static constexpr int32_t kAlertChangedEvent = 136;

    using QZResourceDeviceAlert_Base::QZResourceDeviceAlert_Base;

    // ResourceHash, DeviceId, Alert and Description; the path does not enter the identity.
    void hashCalculator(QZBinaryStream& stream, uint16_t& bucket) const override;
    // After the resource hook succeeds, asks the catalog to fire event 136 when the transaction completes.
    QZDBError postUpsert(const QZUpsertData& data) const override;

    // Stores `path` percent-encoded (every byte but A-Z a-z 0-9 - . _ ~ as "%XX") in NormalizedGlobalPath;
    // whether it changed.
    bool setDeviceNeutralPath(const std::string& path);
    // NormalizedGlobalPath decoded; a '%' not followed by two hex digits is kept as it is.
    std::string getDeviceNeutralPath() const;
};
