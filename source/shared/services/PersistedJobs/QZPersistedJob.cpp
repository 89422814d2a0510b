// QZPersistedJob: job state, the job's PersistedTasks row, loading by class name, launching and cancelling.
#include "QZPersistedJob.h"

#include "QZCatalog.h"
#include "QZDBPooledConnection.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZObjectFactory.h"
#include "QZPaddedTable.h"
#include "QZPersistedJobsService.h"
#include "QZPersistedTask.h"
#include "QZSQLINSERTQueryBuilder.h"
#include "QZSpecialContexts.h"
#include "QZStringUtilNumber.h"
#include "ThreadPoolPriority.h"

#include <algorithm>
#include <optional>

std::atomic<uint32_t> QZPersistedJob::_nextJobId{1};

QZPersistedJob::QZPersistedJob()
    : id(_nextJobId.fetch_add(1)), link(QZPPLX::create_linked_token({}, false)) {}

void QZPersistedJob::toString(QZPaddedTable& table) {
    table.nextRow();
    table.add("title", getJobTitle());
    table.add("id", id);
    table.add("recid", recid.load());
    table.add("priority", priority.load());
    table.add("options", options.load());
    table.add("state", QZStringUtil::toHexString32(state.load()));
}

bool QZPersistedJob::loadFromJson(const Json::Value&) { return true; }
bool QZPersistedJob::saveToJson(Json::Value&) { return true; }
void QZPersistedJob::serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>&) {}
void QZPersistedJob::deserializeFromBJson(QZBJsonCheckedIterator&, const QZBJsonCheckedIterator&) {}

void QZPersistedJob::cancelJob() {
    QZInstrumentation::PersistedJob::Canceling(getCatalogName(), std::string(typeName()), id, recid.load());
    std::optional<pplx::cancellation_token_source> source;
    {
        std::lock_guard lock(fieldsMutex);
        source = link.source;
    }
    source->cancel();
}

QZString QZPersistedJob::getJobDescription() { return QZString("Updating catalog "); }
bool QZPersistedJob::canRunJob() { return true; }
void QZPersistedJob::onEvent(void*, const QZPersistedJobEvent&) {}
bool QZPersistedJob::runJob(pplx::cancellation_token) { return false; }
bool QZPersistedJob::isStampJob() { return false; }

pplx::task<bool> QZPersistedJob::runTask(pplx::cancellation_token token) {
    return pplx::create_task([job = self(), token] { return job->runJob(token); },
                             QZSpecialContexts::BatchQueue(QZ_SOURCE_LOCATION, ThreadPool::Priority{}));
}

bool QZPersistedJob::queueJob(const std::shared_ptr<QZCatalog>& catalog) {
    if (!catalog)
        return false;
    setCatalog(catalog);
    return QZPersistedJobsService::queueJob(catalog, self());
}

bool QZPersistedJob::updateState(uint32_t set, uint32_t clear) {
    uint32_t current = state.load();
    while (!state.compare_exchange_weak(current, (current | set) & ~clear)) {
    }
    return true;
}

bool QZPersistedJob::setPriority(const QZPersistedJob* a, const QZPersistedJob* b) {
    if (!a)
        return false;
    priority = b ? std::max(a->priority.load(), b->priority.load()) : a->priority.load();
    return true;
}

std::shared_ptr<QZPersistedJob> QZPersistedJob::loadFromCatalog(const QZPersistedTask& task) {
    std::shared_ptr<QZCatalog> catalog = task.catalog.lock();
    if (task.Category != PersistedTaskCategory::PersistedJobs || !catalog)
        return nullptr;
    std::shared_ptr<QZPersistedJob> job = QZObjectFactory::createInstance<QZPersistedJob>(task.JobClassName);
    if (!job) {
        QZInstrumentation::PersistedJob::LoadFailed(getCatalogName(catalog), task.JobClassName, task.JobParams,
                                                    task.Id);
        return nullptr;
    }
    job->setCatalog(catalog);
    job->recid = task.Id;
    job->priority = task.Priority;
    job->options = task.Action;
    job->updateState(QZPersistedJobState::Saved, 0);
    Json::Value value;
    if (!task.JobParams.empty()) {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        const char* text = task.JobParams.data();
        if (!reader->parse(text, text + task.JobParams.size(), &value, &errors))
            return nullptr;
    }
    if (!job->loadFromJson(value))
        return nullptr;
    // The kind reads what it can of its payload; faults are reported by the reader and do not stop loading.
    std::span<const uint8_t> bytes = task.Params.bytes();
    if (!bytes.empty()) {
        QZBJsonCheckedIterator begin(bytes.data(), bytes.data() + bytes.size());
        QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
        job->deserializeFromBJson(begin, end);
    }
    return job;
}

bool QZPersistedJob::saveToPersistedTask(QZPersistedTask& task) {
    Json::Value value(Json::objectValue);
    if (!saveToJson(value))
        return false;
    QZBJsonRWBase<QZBJsonVectorBuffer<128>> writer;
    serializeToBJson(writer);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    task.Id = recid;
    task.Category = PersistedTaskCategory::PersistedJobs;
    task.Action = options;
    task.Data.clear();
    task.JobClassName = std::string(typeName());
    task.JobParams = Json::writeString(builder, value);
    task.Params = std::move(writer);
    task.Priority = priority;
    return true;
}

bool QZPersistedJob::saveToCatalog(const std::shared_ptr<QZCatalog>& catalog, bool) {
    if (!catalog)
        return false;
    if (recid != 0)
        return true;
    QZInstrumentation::PersistedJob::Saving(getCatalogName(catalog), std::string(typeName()), id);
    updateState(QZPersistedJobState::Saving, 0);
    setCatalog(catalog);
    pplx::create_task(
        [job = self(), catalog] {
            if (job->isJobCanceled())
                return true;
            QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, 0, {});
            if (!job->saveToPersistedTask(task) || catalog->addPersistedTask(task, false) != QZDBError::NoError)
                return false;
            job->recid = task.Id;
            QZInstrumentation::PersistedJob::Saved(getCatalogName(catalog), std::string(job->typeName()), job->id,
                                                   task.Id);
            job->updateState(QZPersistedJobState::Saved, QZPersistedJobState::Saving);
            return true;
        },
        catalog->getUITaskContext(QZ_SOURCE_LOCATION));
    return true;
}

QZDBError QZPersistedJob::saveToDatabase(QZDBPooledConnection& connection) { return saveToDatabase(connection.get()); }

QZDBError QZPersistedJob::saveToDatabase(QZDBConnection* connection) {
    options |= kDirectSaveOption;
    QZPersistedTask task(getCatalog(), PersistedTaskCategory::PersistedJobs, 0, {});
    if (!saveToPersistedTask(task) || !connection)
        return QZDBError::UnknownError;
    QZSQLINSERTQueryBuilder insert("PersistedTasks", false, false);
    insert.addColumn("Action", insert.bind(task.Action));
    insert.addColumn("Category", insert.bind(static_cast<uint32_t>(task.Category)));
    insert.addColumn("Data", insert.bind(task.Data));
    insert.addColumn("JobClassName", insert.bind(task.JobClassName));
    insert.addColumn("JobParams", insert.bind(task.JobParams));
    std::span<const uint8_t> params = task.Params.bytes();
    insert.addColumn("Params", insert.bindVariant(QZSQLVariant::blob(QZBlob(params.data(), params.size()))));
    insert.addColumn("Priority", insert.bind(task.Priority));
    return connection->nonQuery(insert, true, nullptr, nullptr);
}

bool QZPersistedJob::removeFromCatalog() {
    if (!hasState(QZPersistedJobState::Saving | QZPersistedJobState::Saved))
        return true;
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    if (!catalog)
        return false;
    QZInstrumentation::PersistedJob::Removing(getCatalogName(catalog), std::string(typeName()), id, recid.load());
    updateState(QZPersistedJobState::Removing, 0);
    pplx::create_task(
        [job = self(), catalog] {
            const uint32_t row = job->recid;
            if (row == 0)
                return true;
            QZPersistedTask task(catalog, PersistedTaskCategory::PersistedJobs, 0, {});
            task.Id = row;
            catalog->removePersistedTask(task);
            QZInstrumentation::PersistedJob::Removed(getCatalogName(catalog), std::string(job->typeName()), job->id,
                                                     row);
            job->recid = 0;
            job->updateState(QZPersistedJobState::Removed, QZPersistedJobState::Removing);
            return true;
        },
        catalog->getUITaskContext(QZ_SOURCE_LOCATION));
    return true;
}

bool QZPersistedJob::markAsMergeCancel() {
    updateState(QZPersistedJobState::MergeCanceled, 0);
    cancelJob();
    return true;
}

bool QZPersistedJob::markAsMergeResult(const std::shared_ptr<QZCatalog>& catalog) {
    if (!catalog)
        return false;
    setCatalog(catalog);
    updateState(QZPersistedJobState::MergeResult, 0);
    return true;
}

QZPersistedJobMergeCode
QZPersistedJob::getMergeCodeFromIdenticalJobs(const std::shared_ptr<QZPersistedJob>& other) const {
    if (!other)
        return QZPersistedJobMergeCode::KeepFirst;
    const bool thisCanceled = isJobCanceled();
    const bool otherCanceled = other->isJobCanceled();
    if (thisCanceled && !otherCanceled)
        return QZPersistedJobMergeCode::KeepSecond;
    if (otherCanceled && !thisCanceled)
        return QZPersistedJobMergeCode::KeepFirst;
    constexpr uint32_t active = QZPersistedJobState::Launching | QZPersistedJobState::Running;
    if (hasState(active))
        return QZPersistedJobMergeCode::KeepFirst;
    if (other->hasState(active))
        return QZPersistedJobMergeCode::KeepSecond;
    return priority < other->priority ? QZPersistedJobMergeCode::KeepSecond : QZPersistedJobMergeCode::KeepFirst;
}

pplx::task<bool> QZPersistedJob::launchJob(pplx::cancellation_token token) {
    updateState(QZPersistedJobState::Launching, 0);
    const std::string catalogName = getCatalogName();
    QZInstrumentation::PersistedJob::Launching(catalogName, std::string(typeName()), id, recid.load());
    pplx::cancellation_token runToken = pplx::cancellation_token::none();
    {
        std::lock_guard lock(fieldsMutex);
        link = QZPPLX::create_linked_token({token}, false);
        runToken = link.token;
    }
    updateState(QZPersistedJobState::Running, QZPersistedJobState::Launching);
    if (runToken.is_canceled()) {
        updateState(QZPersistedJobState::Canceled, QZPersistedJobState::Running);
        QZInstrumentation::PersistedJob::Canceled(catalogName, std::string(typeName()), id, recid.load());
        return pplx::task_from_result(false, QZSpecialContexts::Default(QZ_SOURCE_LOCATION));
    }
    return runTask(runToken).then([job = self(), runToken, catalogName](bool result) {
        if (runToken.is_canceled()) {
            job->updateState(QZPersistedJobState::Canceled, QZPersistedJobState::Running);
            QZInstrumentation::PersistedJob::Canceled(catalogName, std::string(job->typeName()), job->id,
                                                      job->recid.load());
        } else {
            job->updateState(QZPersistedJobState::Completed, QZPersistedJobState::Running);
            QZInstrumentation::PersistedJob::Completed(catalogName, std::string(job->typeName()), job->id,
                                                       job->recid.load());
        }
        return result;
    });
}

void QZPersistedJob::resetCancelledJob() {
    QZInstrumentation::PersistedJob::Resetting(getCatalogName(), std::string(typeName()), id, recid.load());
    updateState(QZPersistedJobState::Queued, QZPersistedJobState::Canceled);
    std::lock_guard lock(fieldsMutex);
    link = QZPPLX::create_linked_token({}, false);
}

bool QZPersistedJob::isJobCanceled() const {
    std::lock_guard lock(fieldsMutex);
    return link.token.is_canceled();
}

std::string QZPersistedJob::getCatalogName() {
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    return catalog ? getCatalogName(catalog) : "(unresolved)";
}

std::string QZPersistedJob::getCatalogName(const std::shared_ptr<QZCatalog>& catalog) {
    return catalog ? catalog->getCatalogTraceName() : "(unresolved)";
}

std::shared_ptr<QZCatalog> QZPersistedJob::getCatalog() const {
    std::lock_guard lock(fieldsMutex);
    return catalog.lock();
}

void QZPersistedJob::setCatalog(const std::shared_ptr<QZCatalog>& newCatalog) {
    std::lock_guard lock(fieldsMutex);
    catalog = newCatalog;
}
