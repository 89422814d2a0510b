// QZSecretServiceCredentialStore: secrets in the desktop's Secret Service (the user's keyring) through libsecret.
// When the service cannot be reached (no session bus, no keyring), secrets are kept in memory for this session
// only; they are never written to a plain file.
#pragma once

#include "QZCredentialStore.h"
#include "QZMemoryCredentialStore.h"

#include <atomic>

class QZSecretServiceCredentialStore : public QZCredentialStore {
public:
    std::optional<std::string> load(const std::string& key) override;
    bool store(const std::string& key, const std::string& secret) override;
    bool remove(const std::string& key) override;
    bool removeAll() override;

    // Whether the secrets are kept in memory because the Secret Service failed.
    bool isSessionOnly() const { return sessionOnly_.load(); }

private:
    // Switches to the session store after a failure of the service; false when `failed` is false.
    bool fellBack(bool failed);

    std::atomic<bool> sessionOnly_{false};
    QZMemoryCredentialStore session_;
};
