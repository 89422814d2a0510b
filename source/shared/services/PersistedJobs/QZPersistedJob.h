// QZPersistedJob: the base of catalog maintenance jobs that survive a restart. A job lives in its catalog's job
// queue and at the same time as one PersistedTasks row (category PersistedJobs), from which it is loaded back by
// its registered class name.
#pragma once

#include "LinkedCancelToken.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZDBError.h"
#include "QZObject.h"
#include "QZString.h"

#include <json/json.h>
#include <pplx/pplxtasks.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class QZCatalog;
class QZDBConnection;
class QZDBPooledConnection;
class QZPaddedTable;
class QZPersistedJobEvent;
class QZPersistedTask;

// State bits of a job; several are set at once.
struct QZPersistedJobState {
    enum : uint32_t {
        Created = 0x1,
        Saving = 0x2,
        Saved = 0x4,
        Removing = 0x8,
        Removed = 0x10,
        Queued = 0x40,
        Launching = 0x80,
        Running = 0x100,
        Canceled = 0x200,
        Completed = 0x400,
        MergeCanceled = 0x800,
        MergeResult = 0x1000,
    };
};

// Larger values run first.
using QZPersistedJobPriority = uint32_t;

// The answer of a queued job about an incoming one.
enum class QZPersistedJobMergeCode : uint32_t { NotMergeable = 0, KeepFirst = 1, KeepSecond = 2, UseMerged = 3 };

class QZPersistedJob : public QZObject {
public:
    // Bit of `options`: the row was written straight into the table (saveToDatabase), outside any queue.
    static constexpr uint32_t kDirectSaveOption = 0x1;

    QZPersistedJob();

    // ---- What job kinds supply or override ----
    virtual std::string getJobTitle() = 0;
    // One row of the console table: title, id, recid, priority, options and state (hex).
    virtual void toString(QZPaddedTable& table);
    using QZObject::toString;
    // Reads the kind's parameters from JobParams; false refuses the row.
    virtual bool loadFromJson(const Json::Value& value);
    // Writes the kind's parameters; false keeps the job from being stored.
    virtual bool saveToJson(Json::Value& value);
    // Writes and reads the kind's binary payload (Params).
    virtual void serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer);
    virtual void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end);
    // Decides about the incoming job `other` while this one is queued; on UseMerged stores the new job in
    // `merged`. Called under the queue's mutex.
    virtual QZPersistedJobMergeCode tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                                 std::shared_ptr<QZPersistedJob>& merged) const = 0;
    // Cancels the job's token source (a run in progress sees it).
    virtual void cancelJob();
    // The progress text; by default "Updating catalog ".
    virtual QZString getJobDescription();
    // False holds a queued job back; the queue skips it.
    virtual bool canRunJob();
    // A notification addressed to this job; nothing by default.
    virtual void onEvent(void* sender, const QZPersistedJobEvent& event);
    // A synchronous body, run on the batch queue by the base runTask; false by default.
    virtual bool runJob(pplx::cancellation_token token);
    // The job's run; by default runJob on the batch queue at the priority Default.
    virtual pplx::task<bool> runTask(pplx::cancellation_token token);
    // True for restamp kinds, which the stamp counters count.
    virtual bool isStampJob();

    // ---- Operations ----

    // Sets `catalog` and hands the job to the persisted jobs service; false for an empty catalog or when the
    // service refuses it.
    bool queueJob(const std::shared_ptr<QZCatalog>& catalog);
    // Sets the bits `set`, then clears the bits `clear`, in one atomic step. Always true.
    bool updateState(uint32_t set, uint32_t clear);
    uint32_t getState() const { return state.load(); }
    bool hasState(uint32_t bits) const { return (state.load() & bits) != 0; }
    // Gives this job the larger of the priorities of `a` and `b` (b may be null); false when `a` is null.
    bool setPriority(const QZPersistedJob* a, const QZPersistedJob* b);

    // The job a PersistedJobs row stands for, made by its registered class; empty (and traced) for an unknown
    // class, unreadable parameters, a kind refusing them, another category or a catalog that is gone.
    static std::shared_ptr<QZPersistedJob> loadFromCatalog(const QZPersistedTask& task);
    // Starts writing the job's row on the catalog's thread unless it has one. False only for an empty catalog.
    bool saveToCatalog(const std::shared_ptr<QZCatalog>& catalog, bool unused);
    // Fills the row fields of `task`; false (task unchanged) when saveToJson refuses.
    bool saveToPersistedTask(QZPersistedTask& task);
    // Writes the row straight into the table on `connection`, marking the job direct-saved; recid stays. 1
    // (UnknownError) when saveToJson refuses, else the insert's error.
    QZDBError saveToDatabase(QZDBPooledConnection& connection);
    QZDBError saveToDatabase(QZDBConnection* connection);
    // Starts deleting the job's row on the catalog's thread. True when there is nothing to delete or the deletion
    // was started; false when the catalog is gone.
    bool removeFromCatalog();
    // Marks the job dropped by a merge and cancels it. True.
    bool markAsMergeCancel();
    // Marks the job as the result of a merge for `catalog`; false for an empty catalog.
    bool markAsMergeResult(const std::shared_ptr<QZCatalog>& catalog);
    // The answer for two interchangeable jobs, this one queued and `other` incoming.
    QZPersistedJobMergeCode getMergeCodeFromIdenticalJobs(const std::shared_ptr<QZPersistedJob>& other) const;
    // Runs the job with a token linked to `token` (the queue's); the task yields runTask's result. The state
    // ends Canceled when the token was cancelled by the end of the run, else Completed.
    pplx::task<bool> launchJob(pplx::cancellation_token token);
    // Makes a cancelled job runnable again: clears Canceled, sets Queued, gives it a fresh token source.
    void resetCancelledJob();
    bool isJobCanceled() const;
    // The name of the job's catalog; "(unresolved)" when it is gone.
    std::string getCatalogName();
    static std::string getCatalogName(const std::shared_ptr<QZCatalog>& catalog);

    std::shared_ptr<QZCatalog> getCatalog() const;
    void setCatalog(const std::shared_ptr<QZCatalog>& catalog);

    // The process-wide source of job serial numbers; the first job gets 1.
    static std::atomic<uint32_t> _nextJobId;

    const uint32_t id;
    std::atomic<uint32_t> recid{0};
    std::atomic<QZPersistedJobPriority> priority{1};
    std::atomic<uint32_t> options{0};

private:
    std::shared_ptr<QZPersistedJob> self() { return std::static_pointer_cast<QZPersistedJob>(shared_from_this()); }

    mutable std::mutex fieldsMutex; // guards catalog and link
    std::weak_ptr<QZCatalog> catalog;
    QZPPLX::LinkedCancelToken link;
    std::atomic<uint32_t> state{QZPersistedJobState::Created};
};
