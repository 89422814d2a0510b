// Session ids: the running session, its text form and parsing.
#include "QZSessionId.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZProcessInfo.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <regex>

namespace {

// Guards the running session and the long-id preference.
std::recursive_mutex& initLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::optional<QZSessionId>& currentSessionId() {
    static std::optional<QZSessionId> current;
    return current;
}

QZPreferences::Container* preferences() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->prefs() : nullptr;
}

// The whole text as a number of type T; nothing when it is empty or does not fit.
template <typename T> std::optional<T> number(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A fresh hash; the empty hash when the platform can make none.
QZHash generatedOrEmpty() {
    try {
        return QZHash::generated();
    } catch (...) {
        return QZHash();
    }
}

QZDeviceType deviceTypeNamed(const std::string& name) {
    QZDeviceType type = QZDeviceType_Unknown;
    from_string(name, type);
    return type;
}

} // namespace

QZSessionId::QZSessionId() {
    std::lock_guard lock(initLock());
    std::optional<QZSessionId>& current = currentSessionId();
    if (!current)
        current = newSession();
    *this = *current;
}

QZSessionId::QZSessionId(const std::string& text) : QZSessionId(QZDeviceType_Unknown, 0, 0, 0, 0, QZHash()) {
    fromString(text);
}

QZSessionId::QZSessionId(QZDeviceType deviceType, uint16_t build, uint32_t accountId, uint32_t deviceId,
                         uint32_t session, const QZHash& longId)
    : deviceType_(deviceType), build_(build), deviceId_(deviceId), accountId_(accountId), session_(session),
      longId_(longId) {}

QZSessionId QZSessionId::newSession() {
    std::lock_guard lock(initLock());
    uint32_t accountId = 0, deviceId = 0, session = 1;
    if (QZPreferences::Container* prefs = preferences()) {
        accountId = uint32_t(prefs->accountId.get());
        deviceId = uint32_t(prefs->deviceId.get());
        session = uint32_t(prefs->sessionId.get()) + 1;
        prefs->sessionId.set(int(session));
    }
    QZHash longId;
    if (accountId == 0 && deviceId == 0)
        longId = getDeviceLongId(false);
    return QZSessionId(QZProcessInfo::machineType(), uint16_t(QZProcessInfo::kBuildNumber), accountId, deviceId,
                       session, longId);
}

QZHash QZSessionId::getDeviceLongId(bool fresh) {
    if (fresh)
        return generatedOrEmpty();
    std::lock_guard lock(initLock());
    QZPreferences::Container* prefs = preferences();
    if (!prefs)
        return generatedOrEmpty();
    auto& stored = prefs->deviceLongId;
    std::string text = stored.get();
    if (!text.empty())
        return QZHash::fromHashString(text);
    QZHash longId = generatedOrEmpty();
    if (!longId.empty())
        stored.set(longId.toString(false));
    return longId;
}

void QZSessionId::setDeviceLongId(const QZHash& longId) {
    std::lock_guard lock(initLock());
    if (QZPreferences::Container* prefs = preferences())
        prefs->deviceLongId.set(longId.toString(false));
}

std::string QZSessionId::toString() const {
    char session[16];
    std::snprintf(session, sizeof session, "%010u", session_);
    std::string text = to_string(deviceType_) + "_" + std::to_string(build_) + ".";
    if (accountId_ != 0 || deviceId_ != 0)
        text += std::to_string(accountId_) + "_" + std::to_string(deviceId_);
    else
        text += "0_tmp_" + longId_.toString(false);
    return text + "." + session;
}

bool QZSessionId::fromString(const std::string& text) {
    static const std::regex registered(R"(([a-zA-Z0-9]*)_([0-9]*)\.([0-9]*)_([0-9]*)\.([0-9]*))");
    static const std::regex unregistered(R"(([a-zA-Z0-9]*)_([0-9]*)\.0_tmp_([a-zA-Z0-9]*)\.([0-9]*))");
    std::smatch match;
    if (std::regex_match(text, match, registered)) {
        auto build = number<uint16_t>(match[2]);
        auto account = number<uint32_t>(match[3]);
        auto device = number<uint32_t>(match[4]);
        auto session = number<uint32_t>(match[5]);
        if (!build || !account || !device || !session)
            return false;
        *this = QZSessionId(deviceTypeNamed(match[1]), *build, *account, *device, *session, QZHash());
        return true;
    }
    if (std::regex_match(text, match, unregistered)) {
        auto build = number<uint16_t>(match[2]);
        auto session = number<uint32_t>(match[4]);
        if (!build || !session)
            return false;
        *this = QZSessionId(deviceTypeNamed(match[1]), *build, 0, 0, *session, QZHash::fromHashString(match[3]));
        return true;
    }
    return false;
}
