// QZCatalog, telemetry: usage counters and telemetry events collected in memory from any thread and persisted into
// the Counters and TelemetryEvent tables on the catalog thread, the reads of the telemetry service, and the
// catalog's up-time over all sessions.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZCounters.h"
#include "QZDBResult.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZInstrumentationLog.h"
#include "QZPlatformBase.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSpecialContexts.h"
#include "QZTransactedCaches.h"

#include <charconv>
#include <climits>

namespace {

constexpr const char* kSetCounterSql = "INSERT OR REPLACE INTO Counters(Name, Value) VALUES(?1, ?2)";
// A counter not yet stored gets the delta, a stored one the delta added.
constexpr const char* kIncrementCounterSql =
    "INSERT INTO Counters(Name, Value) VALUES(?1, ?2) ON CONFLICT(Name) DO UPDATE SET Value = Value + excluded.Value";
constexpr const char* kInsertEventSql =
    "INSERT INTO TelemetryEvent(Id, Time, UpTime, Name, Value, SessionId) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kDeleteEventSql =
    "DELETE FROM TelemetryEvent WHERE Time=?1 AND UpTime = ?2 AND Name=?3 AND Value=?4 AND SessionId = ?5";
constexpr const char* kUptimeCounter = "TS";
constexpr size_t kMaxCountedExtension = 9;
constexpr int64_t kMicrosecondsPerSecond = 1000000;

// The size counter of a file type and its count counter (null for the types without one).
std::pair<const QZCounter*, const QZCounter*> countersOf(QZMediaFileType::Enum type) {
    const QZCounters& c = QZCounters::Counters;
    switch (type) {
    case QZMediaFileType::RAW:
        return {&c.SR, &c.CMR};
    case QZMediaFileType::NonRAW:
        return {&c.SN, &c.CMN};
    case QZMediaFileType::Bundle:
        return {&c.SB, &c.CMB};
    case QZMediaFileType::DisplayImage:
        return {&c.SD, &c.CMD};
    case QZMediaFileType::XMP:
        return {&c.SX, &c.CMX};
    case QZMediaFileType::Preview:
        return {&c.SP, nullptr};
    case QZMediaFileType::Thumbnail:
        return {&c.ST, nullptr};
    default:
        return {&c.SO, &c.CMO};
    }
}

std::string codeText(QZDBError error) {
    return std::to_string(static_cast<int>(error));
}

} // namespace

void QZCatalog::setCounter(const QZCounter& counter, int64_t value, bool persistNow) {
    {
        std::lock_guard<QZMutexBase> lock(countersMutex_);
        pendingCounters_[counter.code] = PendingCounter{false, value};
    }
    if (persistNow)
        persistTelemetry();
}

void QZCatalog::incrementCounter(const QZCounter& counter, int64_t delta, bool persistNow) {
    if (delta == 0 || (callbacks_ && callbacks_->isSafeModeOn()))
        return;
    {
        std::lock_guard<QZMutexBase> lock(countersMutex_);
        auto [entry, inserted] = pendingCounters_.try_emplace(counter.code, PendingCounter{true, delta});
        if (!inserted)
            entry->second.value += delta;
    }
    if (persistNow)
        persistTelemetry();
}

void QZCatalog::logTelemetryEvent(const std::string& name, const std::string& value, bool persistNow, bool force) {
    if (callbacks_ && (callbacks_->isSafeModeOn() || (!force && callbacks_->isTestMode())))
        return;
    const int64_t upTime = getCalogUptime() / kMicrosecondsPerSecond;
    {
        std::lock_guard<QZMutexBase> lock(countersMutex_);
        pendingTelemetryEvents_.push_back(PendingTelemetryEvent{QZDateTime::utcNow(), upTime, name, value});
    }
    if (persistNow)
        persistTelemetry();
}

pplx::task<void> QZCatalog::persistTelemetry() {
    return pplx::create_task(
        [catalog = shared_from_this()] {
            PendingCounters counters;
            std::list<PendingTelemetryEvent> events;
            {
                std::lock_guard<QZMutexBase> lock(catalog->countersMutex_);
                if (catalog->pendingCounters_.empty() && catalog->pendingTelemetryEvents_.empty())
                    return;
                counters.swap(catalog->pendingCounters_);
                events.swap(catalog->pendingTelemetryEvents_);
            }
            if (!catalog->writeTelemetry(counters, events))
                catalog->restorePendingTelemetry(std::move(counters), std::move(events));
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}

bool QZCatalog::writeTelemetry(const PendingCounters& counters, const std::list<PendingTelemetryEvent>& events) {
    QZCatalogUpsertMutexLock lock(*this, QZ_SOURCE_LOCATION);
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return false;
    try {
        QZDBTransactionScope scope(this, true);
        if (scope.getBeginError() != QZDBError::NoError)
            return false;
        // The total up-time is written only once the stored total is known; else it would replace it.
        PendingCounters changes = counters;
        if (std::optional<int64_t> stored = getStoredUptime())
            changes[kUptimeCounter] =
                PendingCounter{false, (*stored + getCalogUptimeThisSession()) / kMicrosecondsPerSecond};
        else
            changes.erase(kUptimeCounter);
        for (const auto& [name, change] : changes) {
            QZSQLBlindTrustQueryBuilder statement(change.increment ? kIncrementCounterSql : kSetCounterSql);
            statement.bind(name);
            statement.bind(static_cast<long long>(change.value));
            if (QZDBError error = connection->nonQuery(statement, true); error != QZDBError::NoError)
                QZInstrumentation::Log::Error("CATALOG:Cannot increment counter " + name + "' with '" +
                                              std::to_string(change.value) + "' due to error " + codeText(error));
        }
        const std::string session = getConfigurationValue("sessionId", "0");
        int32_t sessionId = 0;
        std::from_chars(session.data(), session.data() + session.size(), sessionId);
        for (const PendingTelemetryEvent& event : events) {
            QZSQLBlindTrustQueryBuilder statement(kInsertEventSql);
            statement.bind(QZHash::generated());
            statement.bind(static_cast<long long>(event.time.time));
            statement.bind(static_cast<long long>(event.upTime));
            statement.bind(event.name);
            statement.bind(event.value);
            statement.bind(sessionId);
            if (QZDBError error = connection->nonQuery(statement, true); error != QZDBError::NoError)
                QZInstrumentation::Log::Error("CATALOG:Cannot insert telemetry event for '" +
                                              std::to_string(event.upTime) + "' due to error " + codeText(error));
        }
        return scope.complete() == QZDBError::NoError;
    } catch (const QZDBTransactionError&) {
        return false;
    }
}

void QZCatalog::restorePendingTelemetry(PendingCounters counters, std::list<PendingTelemetryEvent> events) {
    counters.erase(kUptimeCounter);
    std::lock_guard<QZMutexBase> lock(countersMutex_);
    for (auto& [name, earlier] : counters) {
        auto [entry, inserted] = pendingCounters_.try_emplace(name, earlier);
        if (inserted)
            continue;
        // A later set replaces the earlier change; a later increment adds to it.
        if (entry->second.increment)
            entry->second = PendingCounter{earlier.increment, earlier.value + entry->second.value};
    }
    pendingTelemetryEvents_.splice(pendingTelemetryEvents_.begin(), events);
}

pplx::task<void> QZCatalog::persistTelemetryAndSend(bool sendNow) {
    return persistTelemetry().then(
        [sendNow] {
            static_cast<void>(sendNow);
            // integration: QZServices::get()->getTelemetryService()->poke(sendNow).
        },
        QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
}

std::map<std::string, uint64_t> QZCatalog::getTelemetryCounters() {
    std::map<std::string, uint64_t> counters;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return counters;
    QZSQLSELECTQueryBuilder builder("Name, Value", "Counters", false, false);
    std::shared_ptr<QZDBResult> result;
    if (connection->query(builder, result, true) != QZDBError::NoError)
        return counters;
    QZDBError step;
    while ((step = result->fetchNextRow()) == QZDBError::NoError)
        counters[result->fetchString(0)] = result->fetchUInt64(1);
    if (step != QZDBError::NoMoreRows)
        return {};
    counters[QZCounters::Counters.MC.code] = getMediaCount();
    const QZFSPath pictures = getPicturesDirectory();
    Platform::QZPlatformBase* platform = Platform::get();
    unsigned long long total = 0;
    unsigned long long available = 0;
    if (!pictures.empty() && platform &&
        platform->calculateDiskSpaceAtDirectory(pictures.getVolumeRoot(), total, available))
        counters[QZCounters::Counters.FS.code] = available;
    return counters;
}

std::vector<QZCatalog::TelemetryEvent> QZCatalog::getTelemetryEvents() {
    std::vector<TelemetryEvent> events;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return events;
    QZSQLSELECTQueryBuilder builder("Time, UpTime, Name, Value, SessionId", "TelemetryEvent", false, false);
    std::shared_ptr<QZDBResult> result;
    if (connection->query(builder, result, true) != QZDBError::NoError)
        return events;
    QZDBError step;
    while ((step = result->fetchNextRow()) == QZDBError::NoError)
        events.emplace_back(QZDateTime::fromUnixEpochMS(result->fetchInt64(0), INT32_MIN), result->fetchInt64(1),
                            result->fetchString(2), result->fetchString(3), result->fetchInt(4));
    if (step != QZDBError::NoMoreRows)
        return {};
    return events;
}

void QZCatalog::clearTelemetryEvents(const std::vector<TelemetryEvent>& events) {
    pplx::create_task(
        [catalog = shared_from_this(), events] {
            QZCatalogUpsertMutexLock lock(*catalog, QZ_SOURCE_LOCATION);
            tl::expected<QZDBPooledConnection, QZDBError> connection = catalog->getDBConnection();
            if (!connection)
                return;
            try {
                QZDBTransactionScope scope(catalog.get(), true);
                for (const auto& [time, upTime, name, value, session] : events) {
                    QZSQLBlindTrustQueryBuilder statement(kDeleteEventSql);
                    statement.bind(static_cast<long long>(time.time));
                    statement.bind(static_cast<long long>(upTime));
                    statement.bind(name);
                    statement.bind(value);
                    statement.bind(session);
                    if (QZDBError error = connection->nonQuery(statement, true); error != QZDBError::NoError)
                        QZInstrumentation::Log::Error("CATALOG:Cannot delete telemetry event for '" +
                                                      std::to_string(upTime) + "' due to error " + codeText(error));
                }
                scope.complete();
            } catch (const QZDBTransactionError&) {
            }
        },
        getUITaskContext(QZ_SOURCE_LOCATION));
}

std::optional<int64_t> QZCatalog::getStoredUptime() {
    std::lock_guard<QZMutexBase> lock(countersMutex_);
    if (storedUptime_ >= 0)
        return storedUptime_;
    // Read again on every call until it could be read once.
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return std::nullopt;
    QZSQLSELECTQueryBuilder builder("Value", "Counters", false, false);
    builder.addWhereAND("Name=" + builder.bind(std::string(kUptimeCounter)));
    std::shared_ptr<QZDBResult> result;
    if (connection->query(builder, result, true) != QZDBError::NoError)
        return std::nullopt;
    int64_t stored = 0;
    QZDBError step;
    while ((step = result->fetchNextRow()) == QZDBError::NoError)
        stored = result->fetchInt64(0) * kMicrosecondsPerSecond;
    if (step != QZDBError::NoMoreRows)
        return std::nullopt;
    storedUptime_ = stored;
    return stored;
}

int64_t QZCatalog::getCalogUptime() {
    return getCalogUptimeThisSession() + getStoredUptime().value_or(0);
}

int64_t QZCatalog::getCalogUptimeThisSession() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - sessionStart_)
        .count();
}

void QZCatalog::logUnknownFileExtensionImport(const std::string& extension) {
    if (isTransferCatalog() || extension.size() > kMaxCountedExtension)
        return;
    incrementCounter(QZCounter{"." + extension}, 1, false);
}

void QZCatalog::updateResourceTelemetryCounters(FileSizeMap newTotals) {
    bool changed = false;
    std::unique_lock<std::mutex> lock(reportedTotalsMutex_);
    for (const auto& [type, totals] : newTotals) {
        const auto reported = reportedFileSizes_.find(type);
        const FileSizeAndCount before = reported == reportedFileSizes_.end() ? FileSizeAndCount() : reported->second;
        if (before.total == totals.total && before.count == totals.count)
            continue;
        const auto [size, count] = countersOf(type);
        setCounter(*size, totals.total, false);
        if (count)
            setCounter(*count, static_cast<int64_t>(totals.count), false);
        changed = true;
    }
    reportedFileSizes_ = std::move(newTotals);

    const uint64_t folders = getTransactedCaches().getFoldersCache().getCollection().size();
    if (folders != reportedFolderCount_) {
        setCounter(QZCounters::Counters.CRF, static_cast<int64_t>(folders), false);
        reportedFolderCount_ = folders;
        changed = true;
    }

    // The count of the Event table, as a count-only search of the event records gives it.
    QZSQLSELECTQueryBuilder builder("Id", "Event", false, false);
    builder.setCountOnly(true, "");
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    std::shared_ptr<QZDBResult> row;
    const uint64_t events = connection && connection->queryRow(builder, row, true) == QZDBError::NoError
                                ? row->fetchUInt64(0)
                                : reportedEventCount_;
    if (events != reportedEventCount_) {
        setCounter(QZCounters::Counters.CRE, static_cast<int64_t>(events), false);
        reportedEventCount_ = events;
        changed = true;
    }
    lock.unlock();
    if (changed)
        persistTelemetryAndSend(false);
}
