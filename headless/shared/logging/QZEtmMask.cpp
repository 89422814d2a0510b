// Masking of secret texts in trace records and text lines.
#include "QZEtmMask.h"

#include "InternedStringParam.h"
#include "QZInstrumentation_base.h"

#include <algorithm>
#include <array>

namespace {

thread_local int t_sensitiveDepth = 0;

constexpr std::array<std::string_view, 5> kSecretKeys = {"cookie", "TLS_PrivateKey", "TLS_Certificate", "quozel_auth",
                                                         "rtoken"};

} // namespace

QZEtmMask::SensitiveStatement::SensitiveStatement() {
    ++t_sensitiveDepth;
}

QZEtmMask::SensitiveStatement::~SensitiveStatement() {
    --t_sensitiveDepth;
}

bool QZEtmMask::isSecretKey(std::string_view key) {
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

bool QZEtmMask::inSensitiveStatement() {
    return t_sensitiveDepth > 0;
}

StringParam QZEtmMask::always(const StringParam& text) {
    return text.view().empty() ? StringParam() : StringParam(kMask);
}

StringParam QZEtmMask::configValue(const StringParam& key, const StringParam& value) {
    return isSecretKey(key.view()) ? always(value) : value;
}

StringParam QZEtmMask::configValue(const InternedStringParam& key, const StringParam& value) {
    if (!key.text().view().empty() || value.view().empty())
        return configValue(key.text(), value);
    return configValue(QZInstrumentation_base::getStringFromInterned(key.id(), true), value);
}

StringParam QZEtmMask::sensitive(const StringParam& text) {
    return inSensitiveStatement() ? always(text) : text;
}
