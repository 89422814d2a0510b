// QZCredentialStore: the platform's protected storage of secrets (tokens, PINs), one text per key. Secrets kept
// here never reach the plain preference store, a log or a trace.
#pragma once

#include <optional>
#include <string>

// Implementations must be safe to call from any thread.
class QZCredentialStore {
public:
    QZCredentialStore() = default;
    virtual ~QZCredentialStore() = default;
    QZCredentialStore(const QZCredentialStore&) = delete;
    QZCredentialStore& operator=(const QZCredentialStore&) = delete;

    // The secret stored under `key`; nothing when there is none or the store cannot be read.
    virtual std::optional<std::string> load(const std::string& key) = 0;
    // Stores the secret under `key`, replacing an earlier one; false when the store refused it.
    virtual bool store(const std::string& key, const std::string& secret) = 0;
    // Removes the secret under `key`; true also when there was none.
    virtual bool remove(const std::string& key) = 0;
    // Removes every secret of the program; false when some could not be removed.
    virtual bool removeAll() = 0;
};
