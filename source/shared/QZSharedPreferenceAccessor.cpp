// Shared-preference store over the catalog's user-preference records.
#include "QZSharedPreferenceAccessor.h"

#include "QZCatalog.h"
#include "QZUser.h"

QZSharedPreferenceAccessor::QZSharedPreferenceAccessor(QZCatalog* catalog) : catalog(catalog) {}

void QZSharedPreferenceAccessor::setPreferenceValue(std::string key, std::string value) {
    catalog->setUserPreference(key, value);
}

std::string QZSharedPreferenceAccessor::getPreferenceValue(std::string key, std::string defaultValue) {
    return catalog->getUserPreference(key, defaultValue);
}

void QZSharedPreferenceAccessor::resetAllPreferences() {
    const std::vector<std::shared_ptr<QZUser>> users = catalog->searchObjectsPopulateAll(
        QZCatalogGeneralSearcher<QZUser>(QZ_SOURCE_LOCATION), pplx::cancellation_token::none());
    for (const std::shared_ptr<QZUser>& user : users)
        if (user->setValue(std::string()))
            user->persistToDB(QZ_SOURCE_LOCATION, QZDeviceId::Empty);
}

void QZSharedPreferenceAccessor::resetPreferenceValue(std::string key) {
    catalog->resetUserPreference(key);
}

bool QZSharedPreferenceAccessor::hasPreferenceValue(std::string key) {
    return catalog->hasUserPreference(key);
}
