// Linux implementation of the platform service's operating-system half.
#include "QZPlatform_Linux.h"

#include <openssl/evp.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <uuid/uuid.h>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace Platform {

namespace {

QZFSPath programRelativeMessagesDirectory() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string exe(buffer, static_cast<size_t>(n));
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    return QZFSPath(dir).append("../share/quozel/messages");
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

void QZPlatform_Linux::PrefsAccessor::setPreferenceValue(std::string key, std::string value) {
    std::lock_guard lock(mutex_);
    values_[std::move(key)] = std::move(value);
}

std::string QZPlatform_Linux::PrefsAccessor::getPreferenceValue(std::string key, std::string defaultValue) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void QZPlatform_Linux::PrefsAccessor::resetAllPreferences() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

void QZPlatform_Linux::PrefsAccessor::resetPreferenceValue(std::string key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

bool QZPlatform_Linux::PrefsAccessor::hasPreferenceValue(std::string key) {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

QZPlatform_Linux::QZPlatform_Linux() : preferences_(std::make_unique<QZPreferences::Container>(&accessor_)) {
    if (const char* dir = std::getenv("QZ_MESSAGES_DIR"); dir && *dir)
        localeDirectory_ = QZFSPath(dir);
    else
        localeDirectory_ = programRelativeMessagesDirectory();
}

QZPlatform_Linux::~QZPlatform_Linux() = default;

void* QZPlatform_Linux::sha1Begin() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1)
        return context;
    EVP_MD_CTX_free(context);
    return nullptr;
}

bool QZPlatform_Linux::sha1AddData(void* context, const void* data, unsigned length) {
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context), data, length) == 1;
}

bool QZPlatform_Linux::sha1Finish(void* context, unsigned char* digest) {
    auto* ctx = static_cast<EVP_MD_CTX*>(context);
    bool ok = EVP_DigestFinal_ex(ctx, digest, nullptr) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

std::string QZPlatform_Linux::generateGUID() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

std::string QZPlatform_Linux::transformString(const std::string& text, StringTransformType kind) {
    if (kind != StringTransformType::Uppercase && kind != StringTransformType::Lowercase)
        return text;
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    const icu::Locale& root = icu::Locale::getRoot();
    return toUtf8(kind == StringTransformType::Uppercase ? unicode.toUpper(root) : unicode.toLower(root));
}

std::string QZPlatform_Linux::normalizeAndLowerCase(const std::string& text) {
    if (text.empty())
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString normalized = nfkd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    return toUtf8(normalized.toLower(icu::Locale::getRoot()));
}

std::string QZPlatform_Linux::stringFromNumber(unsigned long long number) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getUS(), status));
    if (U_FAILURE(status))
        return std::to_string(number);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(number), text);
    return toUtf8(text);
}

QZFSPath QZPlatform_Linux::getLocaleDirectory() {
    std::lock_guard lock(localeDirectoryMutex_);
    return localeDirectory_;
}

void QZPlatform_Linux::setLocaleDirectory(QZFSPath directory) {
    std::lock_guard lock(localeDirectoryMutex_);
    localeDirectory_ = std::move(directory);
}

} // namespace Platform
