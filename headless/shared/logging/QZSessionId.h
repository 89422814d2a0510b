// QZSessionId: the id of one run of the program. Its text names the run's trace files and stands in every
// trace header: device type, build, account and device (or, for a device not yet registered, its long id)
// and the session number, which grows by one with every run.
#pragma once

#include "QZDeviceId.h"
#include "QZDeviceType.h"
#include "QZHash.h"

#include <cstdint>
#include <string>

class QZSessionId {
public:
    // The session of the running process, made by the first call of the run (see newSession).
    QZSessionId();
    // Parses a session text; the fields stay zero when it is of neither form.
    explicit QZSessionId(const std::string& text);
    // A session from its fields.
    QZSessionId(QZDeviceType deviceType, uint16_t build, uint32_t accountId, uint32_t deviceId, uint32_t session,
                const QZHash& longId);

    // "<type>_<build>.<account>_<device>.<session>" when the account or the device id is not 0, otherwise
    // "<type>_<build>.0_tmp_<long id hex>.<session>"; the session number has 10 digits.
    std::string toString() const;
    // Reads either text form; false, leaving the fields unchanged, for any other text (a number that is empty
    // or does not fit its field included).
    bool fromString(const std::string& text);

    QZDeviceType getDeviceType() const { return deviceType_; }
    uint16_t getBuild() const { return build_; }
    uint32_t getAccountId() const { return accountId_; }
    QZDeviceId getDeviceId() const { return QZDeviceId(deviceId_); }
    uint32_t getSessionId() const { return session_; }
    const QZHash& getLongId() const { return longId_; }

    // Makes the next session from the preferences "accountId", "deviceId" and "sessionId" (stored back plus
    // one), the machine type and the build number. Requires the platform service; QZSessionId() calls it
    // once per run.
    static QZSessionId newSession();
    // The device's long id: with `fresh` a new hash, stored nowhere; otherwise the preference "deviceLongId",
    // made and stored on first use. The empty hash when the platform can make none.
    static QZHash getDeviceLongId(bool fresh);
    static void setDeviceLongId(const QZHash& longId);

    friend bool operator==(const QZSessionId&, const QZSessionId&) = default;

private:
    QZDeviceType deviceType_ = QZDeviceType_Unknown;
    uint16_t build_ = 0;
    uint32_t deviceId_ = 0;
    uint32_t accountId_ = 0;
    uint32_t session_ = 0;
    QZHash longId_;
};
