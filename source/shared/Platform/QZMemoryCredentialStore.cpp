// Secrets in memory: a map under a mutex.
#include "QZMemoryCredentialStore.h"

std::optional<std::string> QZMemoryCredentialStore::load(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = secrets_.find(key);
    if (it == secrets_.end())
        return std::nullopt;
    return it->second;
}

bool QZMemoryCredentialStore::store(const std::string& key, const std::string& secret) {
    std::lock_guard lock(mutex_);
    secrets_[key] = secret;
    return true;
}

bool QZMemoryCredentialStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    secrets_.erase(key);
    return true;
}

bool QZMemoryCredentialStore::removeAll() {
    std::lock_guard lock(mutex_);
    secrets_.clear();
    return true;
}
