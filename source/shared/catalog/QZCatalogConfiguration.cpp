// QZCatalogConfiguration: the cached Configuration table of one catalog.
#include "QZCatalogConfiguration.h"

#include "InternedStringParam.h"
#include "QZDBConnectionPool.h"
#include "QZDBResult.h"
#include "QZDBTransaction.h"
#include "QZEtmMask.h"
#include "QZInstrumentationCatalog.h"
#include "QZMutexBase.h"
#include "QZSQLDELETEQueryBuilder.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "SuppressUpsertWatchDog.h"

#include <optional>

namespace {

constexpr const char* kTable = "Configuration";
const std::string kFirstRunKey = "firstRunCompleted";

} // namespace

QZCatalogConfiguration::QZCatalogConfiguration(QZDBConnectionPool& pool, QZMutexBase& upsertMutex)
    : pool_(pool), upsertMutex_(upsertMutex) {}

std::string QZCatalogConfiguration::getConfigurationValue(const std::string& key, const std::string& defaultValue) {
    {
        std::lock_guard lock(cacheMutex_);
        auto found = cache_.find(key);
        if (found != cache_.end())
            return found->second.absent ? defaultValue : found->second.value;
    }
    auto connection = pool_.get();
    if (!connection)
        return defaultValue;
    std::optional<QZEtmMask::SensitiveStatement> sensitive;
    if (QZEtmMask::isSecretKey(key))
        sensitive.emplace();
    QZSQLSELECTQueryBuilder builder("ConfigVal", kTable, false, false);
    builder.addWhereAND("ConfigKey=" + builder.bind(key));
    builder.setRowLimit(1);
    std::shared_ptr<QZDBResult> result;
    const QZDBError error = connection->queryRow(builder, result, true);
    if (error != QZDBError::NoError && error != QZDBError::NoMoreRows)
        return defaultValue; // a failed read is not an absent key: nothing is cached
    Entry entry;
    entry.absent = error == QZDBError::NoMoreRows;
    if (!entry.absent)
        entry.value = result->fetchString(0);
    {
        std::lock_guard lock(cacheMutex_);
        entry = cache_.emplace(key, std::move(entry)).first->second; // a writer's entry added meanwhile wins
    }
    const std::string& value = entry.absent ? defaultValue : entry.value;
    if (QZInstrumentation::Catalog::IsTraceEnabledGetConfigurationValue() && !QZEtmMask::isSecretKey(key))
        QZInstrumentation::Catalog::GetConfigurationValue(InternedStringParam(StringParam(key)), value);
    return value;
}

QZDBError QZCatalogConfiguration::setConfigurationValue(const std::string& key, const std::string& value) {
    SuppressUpsertWatchDog suppress("Setting configuration value");
    if (QZInstrumentation::Catalog::IsTraceEnabledSetConfigurationValue() && !QZEtmMask::isSecretKey(key))
        QZInstrumentation::Catalog::SetConfigurationValue(InternedStringParam(StringParam(key)), value);
    return write(key, value, Change::Set);
}

QZDBError QZCatalogConfiguration::setConfigurationValue(const std::string& key, int value) {
    return setConfigurationValue(key, std::to_string(value));
}

QZDBError QZCatalogConfiguration::clearConfigurationValue(const std::string& key) {
    SuppressUpsertWatchDog suppress("Clearing configuration value");
    QZInstrumentation::Catalog::SetConfigurationValue(InternedStringParam(StringParam(key)), "<cleared>");
    return write(key, {}, Change::Clear);
}

QZDBError QZCatalogConfiguration::write(const std::string& key, const std::string& value, Change change) {
    std::lock_guard upsert(upsertMutex_);
    auto connection = pool_.get();
    if (!connection)
        return connection.error();
    std::optional<QZEtmMask::SensitiveStatement> sensitive;
    if (QZEtmMask::isSecretKey(key))
        sensitive.emplace();
    QZDBError error;
    if (change == Change::Set) {
        QZSQLINSERTQueryBuilder builder(kTable, true, false);
        builder.addColumn("ConfigKey", builder.bind(key));
        builder.addColumn("ConfigVal", builder.bind(value));
        error = connection->nonQuery(builder, true);
    } else {
        QZSQLDELETEQueryBuilder builder(kTable, false);
        builder.addWhereAND("ConfigKey=" + builder.bind(key));
        error = connection->nonQuery(builder, true);
    }
    if (error != QZDBError::NoError)
        return error;
    {
        // A cleared key is cached as absent rather than dropped, so that a reader outside the open transaction
        // cannot cache the row that is about to disappear.
        std::lock_guard lock(cacheMutex_);
        cache_[key] = Entry{change == Change::Clear, value};
    }
    if (std::shared_ptr<QZDBTransaction> transaction = connection->getCurrentTransaction();
        transaction && transaction->getState() == QZDBTransaction::TransactionActive)
        transaction->addTransactionCallback([this, key](TransactionCompletionStatus status) {
            if (status != TransactionCompletionStatus::Committed)
                forgetOnRollback(key);
        });
    return QZDBError::NoError;
}

void QZCatalogConfiguration::forgetOnRollback(const std::string& key) {
    std::lock_guard lock(cacheMutex_);
    cache_.erase(key);
    if (key == kFirstRunKey)
        firstRunComplete_ = false;
}

void QZCatalogConfiguration::clearCachedConfiguation() {
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
    firstRunComplete_ = false;
}

bool QZCatalogConfiguration::isFirstRunComplete() {
    return firstRunComplete_ || getConfigurationValue(kFirstRunKey, "") == "1";
}

QZDBError QZCatalogConfiguration::setFirstRunComplete() {
    const QZDBError error = setConfigurationValue(kFirstRunKey, "1");
    if (error == QZDBError::NoError)
        firstRunComplete_ = true;
    return error;
}
