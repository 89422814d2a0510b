// QZPersistedJobBucketRestamp: the persisted job that restamps the media of one group of 64 neighbouring Merkle
// buckets, with one needs-calculator selector per bucket. Jobs of the same group merge; the stamping itself is the
// catalog's (QZCatalog::stampMediaInBuckets).
#pragma once

#include "QZNeedsCalculatorType.h"
#include "QZPersistedJob.h"
#include "SourceLocation.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QZPersistedJobBucketRestamp : public QZPersistedJob {
public:
    static constexpr uint16_t kBucketCount = 4096;
    static constexpr uint16_t kGroupSize = 64;
    static constexpr uint16_t kIndexMask = 0x3F;
    static constexpr uint16_t kGroupMask = 0xFC0;

    QZPersistedJobBucketRestamp();

    // Queues jobs that stamp all 4096 buckets with `type` (everything when it selects nothing). True when every
    // job was queued.
    static bool queueRestampAll(const SourceLocation& location, const std::shared_ptr<QZCatalog>& catalog,
                                QZPersistedJobPriority priority, QZNeedsCalculatorType type);
    // Queues one job per group of 64 buckets in which some entry of `types` (4096 entries, one per bucket, moved
    // out) selects something. True when every job made was queued, and when none was made; false for a vector
    // of another size.
    static bool queueRestampWithTypes(const SourceLocation& location, const std::shared_ptr<QZCatalog>& catalog,
                                      QZPersistedJobPriority priority, std::vector<QZNeedsCalculatorType>&& types);

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZPersistedJobBucketRestamp"; }
    std::string getJobTitle() override { return "QZPersistedJobBucketRestamp"; }

    // The base's cells, "b12" with the base, then "b6" with the range and "type" when all 64 selectors are equal,
    // else a "b6" and "type" pair per selected bucket.
    void toString(QZPaddedTable& table) override;
    using QZPersistedJob::toString;
    // Key 0: the base; key 10: an object holding, per selected bucket, key 1 its index and then its selector.
    void serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer) override;
    // Reads what serializeToBJson wrote. Parameters with a base that is no group base or an index outside 0-63
    // are rejected whole: the job then selects nothing (and completes without stamping); the rejection is traced.
    void deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) override;
    // A job of the same group: UseMerged with a new job whose entries are the unions (default priority).
    // NotMergeable otherwise.
    QZPersistedJobMergeCode tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                         std::shared_ptr<QZPersistedJob>& merged) const override;
    // Waits while the catalog is catching up with the other devices.
    bool canRunJob() override;
    // Stamps the job's buckets (QZCatalog::stampMediaInBuckets); true at once, stamping nothing, when the
    // preference "runStamper" is off; false, stamping nothing, when the catalog is gone.
    pplx::task<bool> runTask(pplx::cancellation_token token) override;
    bool isStampJob() override { return true; }

    uint16_t bucketBase = 0;
    std::array<QZNeedsCalculatorType, kGroupSize> bucketTypes;
};
