// Shared configuration: typed getters and setters over the catalog's shared configuration records, and the
// restamps that follow a change of the RAW master or the custom ranking.
#include "QZSharedConfig.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalog.h"
#include "QZEnvironment.h"

namespace {

constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

std::string folderNamingKey(const std::string& name) {
    return "folderNamingTemplate(" + name + ")";
}
std::string fileNamingKey(const std::string& name) {
    return "fileNamingTemplate(" + name + ")";
}

} // namespace

QZSharedConfig::QZSharedConfig(QZCatalog* catalog)
    : catalog(catalog ? catalog : QZEnvironment::getAppService()->getMainCatalog()) {}

std::string QZSharedConfig::get(const std::string& key, const std::string& defaultValue) const {
    if (!catalog || key.empty())
        return defaultValue;
    return catalog->getSharedConfigurationValue(key, defaultValue);
}

void QZSharedConfig::set(const std::string& key, const std::string& value) {
    if (catalog && !key.empty())
        catalog->setSharedConfigurationValue(key, value);
}

std::string QZSharedConfig::getFolderNamingTemplate(std::string name) const {
    return get(folderNamingKey(name), std::string());
}
void QZSharedConfig::setFolderNamingTemplate(std::string name, std::string templateText) {
    set(folderNamingKey(name), templateText);
}
std::string QZSharedConfig::getFileNamingTemplate(std::string name) const {
    return get(fileNamingKey(name), std::string());
}
void QZSharedConfig::setFileNamingTemplate(std::string name, std::string templateText) {
    set(fileNamingKey(name), templateText);
}

bool QZSharedConfig::getRAWisMaster() const {
    return get(kConfigRAWIsMaster, "1") == "1";
}
void QZSharedConfig::setRAWisMaster(bool rawIsMaster) {
    set(kConfigRAWIsMaster, rawIsMaster ? "1" : "0");
}

std::string QZSharedConfig::getAutoRanking() const {
    return get(kConfigAutoRanking, std::string());
}
void QZSharedConfig::setAutoRanking(const std::string& rules) {
    set(kConfigAutoRanking, rules);
}

std::string QZSharedConfig::getAdjustmentPresets() const {
    return get(SHARED_CONFIG_KEY_PRESETS, std::string());
}
void QZSharedConfig::setAdjustmentPresets(std::string&& presets) {
    set(SHARED_CONFIG_KEY_PRESETS, presets);
}
void QZSharedConfig::resetPresets() {
    set(SHARED_CONFIG_KEY_PRESETS, std::string());
}
bool QZSharedConfig::hasAdjustedPresets() const {
    return !getAdjustmentPresets().empty();
}

bool QZSharedConfig::getConfirmDragDrop() const {
    return get(SHARED_CONFIG_KEY_CONFIRM_DRAGDROP_ACTION, kTrue) == kTrue;
}
void QZSharedConfig::setConfirmDragDrop(bool confirm) {
    set(SHARED_CONFIG_KEY_CONFIRM_DRAGDROP_ACTION, confirm ? kTrue : kFalse);
}
bool QZSharedConfig::getApplyIptcCard() const {
    return get(SHARED_CONFIG_KEY_APPLY_IPTC_CARD, kFalse) == kTrue;
}
void QZSharedConfig::setApplyIptcCard(bool apply) {
    set(SHARED_CONFIG_KEY_APPLY_IPTC_CARD, apply ? kTrue : kFalse);
}

void QZSharedConfig::onSharedConfigurationUpsert(const std::string& key, bool) {
    if (!catalog)
        return;
    if (key == kConfigRAWIsMaster) {
        catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION,
                                                  QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId::Empty));
    } else if (key == kConfigAutoRanking) {
        catalog->clearEventRatingCache();
        catalog->queueCatalogRestampAtEndOfCommit(QZ_SOURCE_LOCATION, QZNeedsCalculatorType::AutoTPO());
    }
}
