// QZSQLQueryBuilder: placeholders and IN conditions.
#include "QZSQLQueryBuilder.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"

#include <charconv>

namespace {
int32_t maxDirectInListSizePreference() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs ? prefs->maxDirectInListSize.get() : 5;
}
} // namespace

QZSQLQueryBuilder::QZSQLQueryBuilder(bool doNotCache)
    : maxDirectInListSize(maxDirectInListSizePreference()), doNotCache(doNotCache) {}

std::string QZSQLQueryBuilder::bindVariant(QZSQLVariant value) {
    if (bindings.size() >= kMaxPlaceholders) {
        // Writing the value as a literal would change stored types and lose precision: refuse the statement.
        bindError_ = QZDBError::InvalidQuery;
        return "NULL";
    }
    bindings.push_back(std::move(value));
    char placeholder[8];
    auto [end, ignored] = std::to_chars(placeholder + 1, placeholder + sizeof placeholder, bindings.size());
    placeholder[0] = '?';
    return std::string(placeholder, end);
}

std::string QZSQLQueryBuilder::inlineCondition(const std::string& column, bool in,
                                               const std::vector<std::string>& placeholders) {
    if (placeholders.empty())
        return in ? "1=0" : "1=1";
    if (placeholders.size() == 1)
        return column + (in ? "=" : "!=") + placeholders.front();
    if (placeholders.size() > 8)
        doNotCache = true;
    std::string text = column + (in ? " IN (" : " NOT IN (");
    for (size_t i = 0; i < placeholders.size(); ++i) {
        if (i)
            text += ",";
        text += placeholders[i];
    }
    return text + ")";
}
