// Test support for persisted jobs: a catalog over a real database holding the PersistedTasks table, and a job
// kind whose merge answers, run outcome and run timing the test controls. Runs complete on the thread that
// releases them, so a test drives the queue step by step without waiting.
#pragma once

#include "CallingThreadScheduler.h"
#include "QZAppServiceCallbacks.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZEnvironment.h"
#include "QZObjectFactory.h"
#include "QZPersistedCatalogJobs.h"
#include "QZPersistedJob.h"
#include "QZPersistedJobBucketRestamp.h"
#include "QZPersistedJobEvent.h"
#include "QZPersistedJobsService.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace QZTest {

// The fake catalog with a database path, so that stored rows are delivered.
class JobsCatalog : public DatabaseCatalog {
public:
    JobsCatalog() {
        auto connection = pool.get();
        connection->runSeriesOfNonQueries(
            "CREATE TABLE IF NOT EXISTS PersistedTasks (Id Integer PRIMARY KEY, Data text, Action int, "
            "Category int, JobClassName text, JobParams text, Params text, Priority int);");
    }
    QZFSPath getCatalogPath() override { return QZFSPath(dir.path() + "/catalog.db"); }
    std::string getCatalogTraceName() override { return "Test"; }

    struct Row {
        uint32_t id;
        uint32_t category;
        std::string jobClassName;
        std::string jobParams;
        uint32_t priority;
        uint32_t action;
    };
    // The stored rows in Id order.
    std::vector<Row> rows() {
        std::vector<Row> result;
        auto connection = pool.get();
        QZSQLSELECTQueryBuilder select("*", "PersistedTasks", false, false);
        select.addOrdering("Id", true);
        std::shared_ptr<QZDBResult> found;
        if (connection->query(select, found, false) != QZDBError::NoError)
            return result;
        while (found->fetchNextRow() == QZDBError::NoError)
            result.push_back(Row{found->fetchUInt("Id"), found->fetchUInt("Category"),
                                 found->fetchString("JobClassName"), found->fetchString("JobParams"),
                                 found->fetchUInt("Priority"), found->fetchUInt("Action")});
        return result;
    }
};

// A job named `name` whose run completes at once (Complete), waits for release() (Hold) or throws (Throw).
// Merge answers come from `mergeRule`, NotMergeable when it is not set. Every run start is logged in order.
class ControlledJob : public QZPersistedJob {
public:
    enum class Mode { Complete, Hold, Throw };
    using MergeRule = std::function<QZPersistedJobMergeCode(const ControlledJob& queued, const ControlledJob& incoming,
                                                            std::shared_ptr<QZPersistedJob>& merged)>;

    ControlledJob() = default;
    ControlledJob(std::string jobName, uint32_t jobPriority, Mode jobMode = Mode::Complete)
        : name(std::move(jobName)), mode(jobMode) {
        priority = jobPriority;
    }

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZTestControlledJob"; }
    std::string getJobTitle() override { return name; }
    bool loadFromJson(const Json::Value& value) override {
        name = value["name"].asString();
        return !name.empty();
    }
    bool saveToJson(Json::Value& value) override {
        value["name"] = name;
        return true;
    }
    bool canRunJob() override { return runnable; }
    void onEvent(void*, const QZPersistedJobEvent& event) override { events.push_back(event.id); }
    bool isStampJob() override { return stamp; }

    QZPersistedJobMergeCode tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                         std::shared_ptr<QZPersistedJob>& merged) const override {
        auto incoming = std::dynamic_pointer_cast<ControlledJob>(other);
        if (!incoming || !mergeRule())
            return QZPersistedJobMergeCode::NotMergeable;
        return mergeRule()(*this, *incoming, merged);
    }

    pplx::task<bool> runTask(pplx::cancellation_token token) override {
        log().push_back(name);
        lastToken = token;
        pplx::task_options inline_(std::make_shared<CallingThreadScheduler>(SourceLocation()));
        switch (mode) {
        case Mode::Complete:
            return pplx::task_from_result(true, inline_);
        case Mode::Throw:
            return pplx::task_from_exception<bool>(std::runtime_error("job failed"), inline_);
        case Mode::Hold:
            break;
        }
        held = pplx::task_completion_event<bool>();
        return pplx::create_task(held, inline_);
    }
    // Ends a held run with `result`; the queue's bookkeeping runs on the calling thread.
    void release(bool result = true) { held.set(result); }

    static std::vector<std::string>& log() {
        static std::vector<std::string> runs;
        return runs;
    }
    static MergeRule& mergeRule() {
        static MergeRule rule;
        return rule;
    }

    std::string name;
    Mode mode = Mode::Complete;
    bool runnable = true;
    bool stamp = false;
    std::vector<uint32_t> events;
    pplx::cancellation_token lastToken = pplx::cancellation_token::none();

private:
    pplx::task_completion_event<bool> held;
};

inline QZObjectFactory& controlledJobFactory() {
    static QZObjectFactory factory("QZTestControlledJob", [] { return std::make_shared<ControlledJob>(); });
    return factory;
}

// A jobs service in safe mode (jobs are queued and stored but never run) with a `Catalog` attached, so that a test
// sees the bucket restamp jobs that were queued.
template <class Catalog> class QueuedRestampJobsTest : public ::testing::Test {
protected:
    class SafeMode : public QZAppServiceCallbacks {
    public:
        bool isSafeModeOn() override { return true; }
    };

    void SetUp() override {
        QZEnvironment::setAppService(&safeMode);
        QZServices::get()->setPersistedJobsService(service.get());
        service->onCatalogAttached(catalog);
    }
    void TearDown() override {
        service->onCatalogRemoved(catalog);
        QZServices::get()->setPersistedJobsService(nullptr);
        QZEnvironment::setAppService(nullptr);
    }

    // The queued bucket jobs by their group base.
    std::map<uint16_t, std::shared_ptr<QZPersistedJobBucketRestamp>> queuedJobs() {
        std::map<uint16_t, std::shared_ptr<QZPersistedJobBucketRestamp>> jobs;
        auto queue = service->getPersistedCatalogJobs(catalog);
        for (unsigned id : queue->getPersistedJobIds())
            if (auto job = std::dynamic_pointer_cast<QZPersistedJobBucketRestamp>(queue->getPersistedJob(id)))
                jobs[job->bucketBase] = job;
        return jobs;
    }

    SafeMode safeMode;
    std::shared_ptr<Catalog> catalog = std::make_shared<Catalog>();
    std::shared_ptr<QZPersistedJobsService> service = QZPersistedJobsService::createInstance();
};

} // namespace QZTest
