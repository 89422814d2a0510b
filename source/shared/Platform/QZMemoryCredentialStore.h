// QZMemoryCredentialStore: secrets kept in this process's memory only, for one session.
#pragma once

#include "QZCredentialStore.h"

#include <map>
#include <mutex>

class QZMemoryCredentialStore : public QZCredentialStore {
public:
    std::optional<std::string> load(const std::string& key) override;
    bool store(const std::string& key, const std::string& secret) override;
    bool remove(const std::string& key) override;
    bool removeAll() override;

private:
    std::mutex mutex_; // guards secrets_
    std::map<std::string, std::string> secrets_;
};
