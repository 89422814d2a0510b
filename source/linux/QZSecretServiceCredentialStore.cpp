// Secrets in the Secret Service: one item per key under the program's schema, found by its "key" attribute.
#include "QZSecretServiceCredentialStore.h"

#include "QZInstrumentationLog.h"

#include <libsecret/secret.h>

namespace {
const SecretSchema* schema() {
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "org.quozel.Photos.Preference";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &instance;
}

// True (and the error released) when a call failed.
bool failed(GError* error) {
    if (!error)
        return false;
    g_error_free(error);
    return true;
}
} // namespace

bool QZSecretServiceCredentialStore::fellBack(bool failedCall) {
    if (!failedCall)
        return false;
    if (!sessionOnly_.exchange(true))
        QZInstrumentation::Log::Error("Credential storage: the Secret Service cannot be reached; secrets are kept "
                                      "for this session only");
    return true;
}

std::optional<std::string> QZSecretServiceCredentialStore::load(const std::string& key) {
    if (sessionOnly_.load())
        return session_.load(key);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (fellBack(failed(error)))
        return session_.load(key);
    if (!secret)
        return std::nullopt;
    std::string value(secret);
    secret_password_free(secret);
    return value;
}

bool QZSecretServiceCredentialStore::store(const std::string& key, const std::string& secret) {
    if (sessionOnly_.load())
        return session_.store(key, secret);
    GError* error = nullptr;
    const std::string label = "Quozel " + key;
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                               "key", key.c_str(), nullptr);
    if (fellBack(failed(error)))
        return session_.store(key, secret);
    return true;
}

bool QZSecretServiceCredentialStore::remove(const std::string& key) {
    if (sessionOnly_.load())
        return session_.remove(key);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "key", key.c_str(), nullptr);
    if (fellBack(failed(error)))
        return session_.remove(key);
    return true;
}

bool QZSecretServiceCredentialStore::removeAll() {
    if (sessionOnly_.load())
        return session_.removeAll();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, nullptr);
    if (fellBack(failed(error)))
        return session_.removeAll();
    return true;
}
