// QZUnverifiedDeviceId: a device id as another device claims it (the sender of a remote call names itself in the
// envelope). Nothing vouches for it, so it grants nothing until it is checked against the device the transport
// authenticated.
#pragma once

#include "QZDeviceId.h"

#include <optional>

class QZUnverifiedDeviceId {
public:
    explicit constexpr QZUnverifiedDeviceId(QZDeviceId claimed) : claimed_(claimed) {}

    // The id as claimed: for display, traces and replies, never for deciding what the sender may do.
    constexpr QZDeviceId unverified() const { return claimed_; }
    // The id, when it is the device the transport authenticated for this message; otherwise nothing.
    constexpr std::optional<QZDeviceId> verifiedAgainst(QZDeviceId authenticatedPeer) const {
        return claimed_ == authenticatedPeer ? std::optional<QZDeviceId>(claimed_) : std::nullopt;
    }

    friend constexpr bool operator==(QZUnverifiedDeviceId, QZUnverifiedDeviceId) = default;

private:
    QZDeviceId claimed_;
};
