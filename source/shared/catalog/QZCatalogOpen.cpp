// Opening the catalog database: the backup before an upgrade, the version check, schema creation, the step-by-step
// upgrade, the upgrading state, and read-only queries of other catalog files.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogInitParams.h"
#include "QZCatalogSchema.h"
#include "QZCatalogServer.h"
#include "QZDBResult.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZDeviceUpgradingChangedEvent.h"
#include "QZFileInfo.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationCatalog.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentation_base.h"
#include "QZLock.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZProcessInfo.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSchemaTransform.h"
#include "QuozelSql.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

constexpr uint32_t kCurrentMajor = 5;
constexpr uint32_t kCurrentMinor = 576;
constexpr uint32_t kOldestUpgradableMinor = 300;

std::string versionText(uint32_t major, uint32_t minor) {
    return std::to_string(major) + " / " + std::to_string(minor);
}

const std::string& currentVersionText() {
    static const std::string text = versionText(kCurrentMajor, kCurrentMinor);
    return text;
}

// The free space of the volume of `folder`; nullopt when it cannot be read.
std::optional<unsigned long long> freeSpaceAt(const QZFSPath& folder) {
    Platform::QZPlatformBase* platform = Platform::get();
    unsigned long long total = 0;
    unsigned long long available = 0;
    if (!platform || !platform->calculateDiskSpaceAtDirectory(folder, total, available))
        return std::nullopt;
    return available;
}

// Whether the free space of the volume of `file` is known and exceeds five times the file's size.
bool roomForBackup(const QZFSPath& file) {
    const std::optional<unsigned long long> available = freeSpaceAt(file.getParent());
    return available && *available > file.getFileSize() * 5;
}

// Whether the catalog of `connection` is a transfer catalog by its "transferCatalog" configuration value.
bool storedAsTransferCatalog(QZDBConnection& connection) {
    QZSQLBlindTrustQueryBuilder query("SELECT ConfigVal FROM Configuration WHERE ConfigKey='transferCatalog'");
    std::shared_ptr<QZDBResult> row;
    if (connection.queryRow(query, row, false) != QZDBError::NoError)
        return false;
    const std::string value = row->fetchString(0);
    return value == "1" || value == "true";
}

// Begins (or joins) a transaction of `catalog` in `scope`; false when there is no connection or BEGIN failed.
bool beginScope(QZCatalog* catalog, std::optional<QZDBTransactionScope>& scope) {
    try {
        scope.emplace(catalog, false);
    } catch (const QZDBTransactionError&) {
        return false;
    }
    return scope->getBeginError() == QZDBError::NoError;
}

} // namespace

void QZCatalog::getDBVersionFromString(const std::string& text, uint32_t* major, uint32_t* minor) {
    *major = 0;
    *minor = 0;
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    auto number = [](const std::string& part) {
        unsigned value = 0;
        return std::sscanf(part.c_str(), "%u", &value) == 1 ? static_cast<uint32_t>(value) : 0u;
    };
    if (parts.size() == 2) {
        *major = number(parts[0]);
        *minor = number(parts[1]);
    } else if (parts.size() == 1) {
        *major = 1;
        *minor = number(parts[0]);
    }
}

void QZCatalog::getCurrentDBVersion(uint32_t* major, uint32_t* minor) {
    const std::string text = getConfigurationValue("DBSchemaVersion", "");
    if (text.empty()) {
        *major = 0;
        *minor = 0;
        return;
    }
    getDBVersionFromString(text, major, minor);
}

QZDeviceId QZCatalog::getLocalDeviceIdFromCatalog() {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return QZDeviceId::BootStrap;
    QZSQLBlindTrustQueryBuilder query("SELECT DeviceId FROM NetworkNode WHERE IsThisDevice = 1");
    std::shared_ptr<QZDBResult> row;
    if ((*connection)->queryRow(query, row, false) != QZDBError::NoError)
        return QZDeviceId::BootStrap;
    return row->fetchDeviceId(0);
}

void QZCatalog::setUpgrading(bool upgrading) {
    if (upgrading_.exchange(upgrading) == upgrading)
        return;
    if (Platform::QZPlatformBase* platform = Platform::get())
        upgrading ? platform->preventSleep("Catalog Upgrade") : platform->restoreSleep("Catalog Upgrade");
    if (callbacks_)
        callbacks_->fireEventOnMainThread(
            nullptr, std::make_unique<QZDeviceUpgradingChangedEvent>(getLocalDeviceId(), upgrading));
}

void QZCatalog::reportUpgradeProgress(const QZString& message, uint32_t step, uint32_t total, bool finished) {
    if (callbacks_)
        callbacks_->catalogSchemaUpgradeInProgress(message, step, total, isTransferCatalog(), finished);
}

QZDBError QZCatalog::postInit(QZCatalogInitParams& params, bool reloadCaches) {
    struct Mark {
        std::atomic<bool>& running;
        explicit Mark(std::atomic<bool>& flag) : running(flag) { running.store(true); }
        ~Mark() { running.store(false); }
    } mark(inPostInit_);
    return initCaches(params, reloadCaches);
}

void QZCatalog::checkIfUpgradeAndBackup() {
    const QZFSPath path = getCatalogPath();
    if (path.empty() || !path.exists())
        return;
    const QZFSPath folder = path.getParent();

    QZFSPath backup;
    {
        QZDBConnection check(path, static_cast<QZDeviceType>(0), "Check");
        if (check.openReadOnly(path) == QZDBError::NoError) {
            QZSQLBlindTrustQueryBuilder query("SELECT ConfigVal FROM Configuration WHERE ConfigKey='DBSchemaVersion'");
            std::shared_ptr<QZDBResult> row;
            if (check.queryRow(query, row, false) == QZDBError::NoError) {
                uint32_t major = 0;
                uint32_t minor = 0;
                getDBVersionFromString(row->fetchString(0), &major, &minor);
                if (major < kCurrentMajor || minor < kCurrentMinor)
                    backup =
                        folder.append("Quoz." + std::to_string(major) + "." + std::to_string(minor) + ".quozdbbackup");
            }
        }
    }

    // Old backups go to the trash: two stay when there is room, otherwise the newest one (last in name order).
    std::vector<QZFSPath> backups;
    for (const Platform::QZFileInfo& file : folder.getFiles(nullptr))
        if (!file.isFolder && file.path.getExtension() == "quozdbbackup")
            backups.push_back(file.path);
    std::sort(backups.begin(), backups.end());
    const size_t keep = roomForBackup(path) ? 2 : 1;
    for (size_t i = 0; i + keep < backups.size(); ++i)
        backups[i].moveFileToTrash(false);

    if (backup.empty() || backup.exists() || !roomForBackup(path) || !freeSpaceAt(folder))
        return;
    if (path.copyFileTo(backup, nullptr, false)) {
        std::error_code ignored;
        std::filesystem::permissions(backup.path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
}

QZDBError QZCatalog::init(QZCatalogInitParams& params) {
    const QZFSPath path = getCatalogPath();
    QZInstrumentation::Log::Normal("CATALOG:Initializing... " + path.path);
    QZInstrumentation::Log::Normal("CATALOG:Last git pull: " + QZProcessInfo::gitVersion());
    Platform::QZPlatformBase* platform = Platform::get();
    if (QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr)
        for (const auto& [key, value] : prefs->getPreferenceValues(true)) // secrets are left out
            QZInstrumentation::App::Preference(key, value);
    const QZString displayName = params.displayName.empty() ? QZString::Path(path, true) : QZString(params.displayName);

    tl::expected<QZDBPooledConnection, QZDBError> connection = pool_.get();
    if (!connection)
        return connection.error();
    {
        QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
        {
            std::lock_guard names(pathMutex_);
            internedTraceName_ = InternedString::kNone;
        }
        if (server_)
            server_->setDBPooledConnection(QZDBPooledConnection());
        pool_.emptyPool();
    }
    configuration_.clearCachedConfiguation();
    {
        std::lock_guard records(recordStoreMutex);
        upsertedResources.clear();
        nextResourceId.reset();
    }
    {
        std::lock_guard events(pendingEventsMutex_);
        pendingEvents_.clear();
    }

    const int tables = QZCatalogSchema::countOfTables(pool_);
    if (tables < 0)
        return QZDBError::DBCorrupt;
    if (params.wipe || tables == 0) {
        const QZDBError created = createSchema(params);
        if (created != QZDBError::NoError)
            return created;
        return openCatalog(params, created);
    }

    uint32_t major = 0;
    uint32_t minor = 0;
    if (getConfigurationValue("DBSchemaVersion", "").empty()) {
        // Tables but no version: not a catalog of this program, or a damaged one. It is left as it is.
        QZInstrumentation::Log::Error("CATALOG:Unknown database without a schema version at " + path.path);
        return QZDBError::DBCorrupt;
    }
    getCurrentDBVersion(&major, &minor);
    if (minor > kCurrentMinor) {
        QZInstrumentation::Log::Error("CATALOG:Too new schema detected (" + versionText(major, minor) +
                                      "), currently at " + currentVersionText() + " -- bricking!");
        return QZDBError::CatalogFromLaterVersion;
    }
    if (minor < kOldestUpgradableMinor) {
        QZInstrumentation::Log::Error("CATALOG:Cannot upgrade schema (" + versionText(major, minor) +
                                      "), currently at " + currentVersionText() + " -- bricking!");
        return QZDBError::UpgradeInvalidVersion;
    }
    localDeviceId_.store(getLocalDeviceIdFromCatalog());
    if (minor < kCurrentMinor) {
        const QZDBError upgraded = upgrade(*connection->get(), params, displayName);
        if (upgraded != QZDBError::NoError)
            return upgraded;
    }
    return openCatalog(params, QZDBError::NoError);
}

QZDBError QZCatalog::upgrade(QZDBConnection& connection, QZCatalogInitParams& params, const QZString& displayName) {
    uint32_t major = 0;
    uint32_t minor = 0;
    getCurrentDBVersion(&major, &minor);
    const uint32_t total = 2 * (kCurrentMinor - minor);
    uint32_t step = 0;
    setUpgrading(true);
    reportUpgradeProgress(QZString(), step, total, false);
    QZInstrumentation::Log::Warning("CATALOG:Old Schema Detected (" + versionText(major, minor) + "), currently at " +
                                    currentVersionText() + " -- Attempting to transform...");
    auto end = [this](QZDBError error) {
        setUpgrading(false);
        return error;
    };

    while (minor < kCurrentMinor) {
        if (params.cancellationToken.is_canceled())
            return end(QZDBError::UpgradeCancelled);
        std::optional<QZDBTransactionScope> scope;
        if (!beginScope(this, scope))
            return end(QZDBError::NoActiveTransaction);
        ++step;
        reportUpgradeProgress(QZString("Step {1,number} of {2,number}", step, total), step, total, false);
        const uint32_t from = minor;
        if (!QZSchemaTransform::transformSchema(*this, connection, 0, from, params.cancellationToken))
            return end(QZDBError::UpgradeFailed);
        QZSchemaTransform::scheduleReseasonCatalog(connection);
        configuration_.clearCachedConfiguation();
        getCurrentDBVersion(&major, &minor);
        QZInstrumentation::Log::Warning("CATALOG:New Transformed Schema Version: " + versionText(major, minor));
        if (!QZSchemaTransform::_success) {
            if (QZSchemaTransform::_aborted) {
                QZInstrumentation::Log::Warning("CATALOG:Schema Upgrade aborted at: " + versionText(major, minor));
                return end(QZDBError::UpgradeCancelled);
            }
            QZInstrumentation::Log::Warning("CATALOG:Schema Upgrade failed at: " + versionText(major, minor));
            reportUpgradeProgress(
                QZString("Failed at step {1,number} of {2,number} with {3}", step, total, displayName.serialize()),
                step, total, true);
            return end(QZDBError::UpgradeFailed);
        }
        if (minor <= from) {
            // A step that does not move the version forward would repeat for ever.
            QZInstrumentation::Log::Warning("CATALOG:Schema Upgrade failed at: " + versionText(major, minor));
            return end(QZDBError::UpgradeFailed);
        }
        ++step;
        reportUpgradeProgress(QZString("Step {1,number} of {2,number}", step, total), step, total, false);
        const QZDBError committed = scope->complete();
        scope.reset();
        connection.checkPoint(false);
        connection.fsync();
        if (QZSchemaTransform::_needsVacuum) {
            const std::optional<unsigned long long> available = freeSpaceAt(getCatalogDirectory());
            if (!available || static_cast<double>(getCatalogPath().getFileSize()) * 2.5 > *available) {
                reportUpgradeProgress(QZString("Not enough space to shrink catalog - skipping"), step, total, false);
                if (Platform::QZPlatformBase* platform = Platform::get())
                    platform->sleep(1000);
            } else {
                reportUpgradeProgress(QZString("Reclaiming space"), step, total, false);
                connection.runSeriesOfNonQueries("VACUUM");
            }
            QZSchemaTransform::_needsVacuum = false;
        }
        if (committed != QZDBError::NoError)
            return end(QZDBError::UpgradeFailed);
    }

    // integration: QZCatalogIndex::createCatalogIndexes(connection, isTransferCatalog(connection), 576).
    if (QZSchemaTransform::_recreateIndexes) {
        reportUpgradeProgress(QZString("Recreating indexes"), step, total, false);
        QZSchemaTransform::SetStatus(connection.runSeriesOfNonQueries(QuozelSql::createCommonIndexes));
        if (!storedAsTransferCatalog(connection))
            QZSchemaTransform::SetStatus(connection.runSeriesOfNonQueries(QuozelSql::createNonUSBIndexes));
    }
    if (QZSchemaTransform::_needsReindex) {
        reportUpgradeProgress(QZString("Rebuilding indexes"), step, total, false);
        connection.runSeriesOfNonQueries("REINDEX");
        reportUpgradeProgress(QZString("Reclaiming space"), step, total, false);
        connection.runSeriesOfNonQueries("VACUUM");
    }
    if (QZSchemaTransform::_needsAnalyze) {
        reportUpgradeProgress(QZString("Optimizing indexes"), step, total, false);
        connection.runSeriesOfNonQueries("ANALYZE");
    }
    reportUpgradeProgress(QZString("{1} complete", displayName.serialize()), step, total, true);
    return end(QZDBError::NoError);
}

QZDBError QZCatalog::createSchema(QZCatalogInitParams& params) {
    QZInstrumentation::Catalog::WipeCatalogBegin();
    QZInstrumentation::Catalog::WipeCatalogScope wipeScope(QZInstrumentation_base::GetEtmThreadId());
    std::optional<QZDBTransactionScope> scope;
    if (!beginScope(this, scope))
        return QZDBError::NoActiveTransaction;
    if (params.wipe) {
        // integration: clear the lock file of every root folder (getChildFolders(QZHash()), QZFolder::clearLockFile).
        if (internalDirectoryEnsured_.load()) {
            // Only a directory of the catalog's own, beside the catalog file, is removed with its content.
            const QZFSPath directory = getCatalogInternalDataDirectory(false);
            const QZFSPath folder = getCatalogDirectory();
            if (!folder.empty() && directory != folder && directory.isOrIsContainedWithin(folder))
                directory.deleteRecursive(true);
            internalDirectoryEnsured_.store(false);
        }
    }
    if (QZDBError error = QZCatalogSchema::loadSchema(pool_, params.transferCatalog); error != QZDBError::NoError)
        return error;
    QZDBError error = configuration_.setConfigurationValue("transferCatalog", params.transferCatalog ? "1" : "");
    auto store = [&](const std::string& key, const std::string& value) {
        if (error == QZDBError::NoError)
            error = configuration_.setConfigurationValue(key, value);
    };
    if (params.internalDirectory)
        store("internalDir", params.internalDirectory->path);
    if (params.picturesDirectory)
        store("picturesDir", params.picturesDirectory->path);
    store("cameraSupportVersion", "61");
    store("currentPreviewVersion", "16");
    if (error != QZDBError::NoError)
        return error;
    return scope->complete();
}

QZDBError QZCatalog::openCatalog(QZCatalogInitParams& params, QZDBError result) {
    Platform::QZPlatformBase* platform = Platform::get();
    if (params.transferCatalog && platform)
        pool_.ownerThread = platform->getCurrentThreadId();
    tl::expected<QZDBPooledConnection, QZDBError> connection = pool_.get();
    if (!connection)
        return connection.error();
    if (getConfigurationValue("ReconnectMissingWithoutScan", "") == "true")
        (*connection)->runSeriesOfNonQueries("UPDATE Folder SET IsMissing = 0");
    {
        std::optional<QZDBTransactionScope> scope;
        if (!beginScope(this, scope))
            return QZDBError::NoActiveTransaction;
        if (result == QZDBError::NoError) {
            // postInit's error leaves the scope uncompleted: its work is rolled back.
            if (QZDBError error = postInit(params, true); error != QZDBError::NoError)
                return error;
        }
        if (QZDBError committed = scope->complete(); committed != QZDBError::NoError && result == QZDBError::NoError)
            result = committed;
    }
    for (const auto& [key, value] : sharedPrefs()->getPreferenceValues(true))
        QZInstrumentation::App::SharedPreference(key, value);
    return result;
}

nlohmann::json QZCatalog::queryCatalogFile(const QZFSPath& path, const std::string& sql) {
    Platform::QZPlatformBase* platform = Platform::get();
    const auto deviceType = static_cast<QZDeviceType>(platform ? platform->getMachineType() : 0);
    QZDBConnection connection(path, deviceType, "queryCatalogFile");
    if (connection.openReadOnly(path) != QZDBError::NoError)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v2(connection.getHandle(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    const bool readOnly = code == SQLITE_OK && statement && sqlite3_stmt_readonly(statement);
    sqlite3_finalize(statement);
    if (code == SQLITE_OK && !readOnly)
        return nlohmann::json{{"error", SQLITE_READONLY}, {"errorMessage", "only read-only statements may run"}};
    return connection.execSQLToJson(sql);
}
