// QZPersistedJobBucketRestamp: queueing by bucket group, merging, the stored parameters and the run.
#include "QZPersistedJobBucketRestamp.h"

#include "QZCatalog.h"
#include "QZInstrumentationPersistedJob.h"
#include "QZInstrumentationStamping.h"
#include "QZObjectFactory.h"
#include "QZPaddedTable.h"
#include "QZPlatformBase.h"
#include "QZPreferencesContainer.h"

#include <algorithm>
#include <utility>

QZObjectFactory QZObjectFactory_QZPersistedJobBucketRestamp("QZPersistedJobBucketRestamp", [] {
    return std::make_shared<QZPersistedJobBucketRestamp>();
});

namespace {

bool runStamper() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs ? prefs->runStamper.get() : true;
}

} // namespace

QZPersistedJobBucketRestamp::QZPersistedJobBucketRestamp() {
    bucketTypes.fill(QZNeedsCalculatorType::None());
}

bool QZPersistedJobBucketRestamp::queueRestampAll(const SourceLocation& location,
                                                  const std::shared_ptr<QZCatalog>& catalog,
                                                  QZPersistedJobPriority priority, QZNeedsCalculatorType type) {
    QZInstrumentation::Stamping::QueueBucketRestamp(0, kBucketCount, type.value(), location);
    if (!type.any())
        type = QZNeedsCalculatorType::All();
    return queueRestampWithTypes(location, catalog, priority, std::vector<QZNeedsCalculatorType>(kBucketCount, type));
}

bool QZPersistedJobBucketRestamp::queueRestampWithTypes(const SourceLocation&,
                                                        const std::shared_ptr<QZCatalog>& catalog,
                                                        QZPersistedJobPriority priority,
                                                        std::vector<QZNeedsCalculatorType>&& types) {
    if (types.size() != kBucketCount)
        return false;
    bool result = true;
    for (uint16_t base = 0; base < kBucketCount; base += kGroupSize) {
        auto first = types.begin() + base;
        auto last = first + kGroupSize;
        if (std::none_of(first, last, [](const QZNeedsCalculatorType& type) { return type.any(); }))
            continue;
        auto job = std::make_shared<QZPersistedJobBucketRestamp>();
        job->bucketBase = base;
        std::move(first, last, job->bucketTypes.begin());
        job->priority = priority;
        if (!job->queueJob(catalog))
            result = false;
    }
    return result;
}

void QZPersistedJobBucketRestamp::toString(QZPaddedTable& table) {
    QZPersistedJob::toString(table);
    table.add("b12", bucketBase);
    const bool allEqual = std::all_of(bucketTypes.begin() + 1, bucketTypes.end(),
                                      [this](const QZNeedsCalculatorType& type) { return type == bucketTypes[0]; });
    if (allEqual) {
        table.add("b6", std::to_string(bucketBase) + "-" + std::to_string(bucketBase + kGroupSize - 1));
        table.add("type", bucketTypes[0].toString());
        return;
    }
    for (size_t i = 0; i < bucketTypes.size(); ++i) {
        if (!bucketTypes[i].any())
            continue;
        // Repeated pairs: each becomes cells of its own at the end of the row.
        table.appendValue("b6", false);
        table.appendValue(std::to_string(i), true);
        table.appendValue("type", false);
        table.appendValue(bucketTypes[i].toString(), false);
    }
}

void QZPersistedJobBucketRestamp::serializeToBJson(QZBJsonRWBase<QZBJsonVectorBuffer<128>>& writer) {
    writer.Int32(0, bucketBase);
    writer.Type(10, BJsonType::Object);
    for (size_t i = 0; i < bucketTypes.size(); ++i) {
        if (!bucketTypes[i].any())
            continue;
        writer.Int32(1, static_cast<int32_t>(i));
        bucketTypes[i].serializeToBJson(writer);
    }
    writer.Type(BJsonType::End);
}

void QZPersistedJobBucketRestamp::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    bool valid = true;
    if (it != end && !it.atEnd()) {
        const int32_t base = it->asInt32();
        valid = base >= 0 && base < kBucketCount && (base & kIndexMask) == 0;
        bucketBase = valid ? static_cast<uint16_t>(base) : 0;
        ++it;
    }
    if (valid && it != end && !it.atEnd() && it->type() == BJsonType::Object) {
        ++it;
        while (valid && it != end && !it.atEnd() && !it->isEnd()) {
            if (it->isContainerStart()) {
                // A selector without its index.
                valid = false;
                break;
            }
            const uint32_t index = it->asUint32();
            ++it;
            QZNeedsCalculatorType type = QZNeedsCalculatorType::None();
            type.deserializeFromBJson(it, end);
            if (index >= kGroupSize)
                valid = false;
            else
                bucketTypes[index] = std::move(type);
        }
        if (valid && it != end && !it.atEnd() && it->isEnd())
            ++it;
    }
    if (!valid) {
        // An index outside the group would stamp another group's buckets, or none that exists.
        bucketBase = 0;
        bucketTypes.fill(QZNeedsCalculatorType::None());
        QZInstrumentation::PersistedJob::LoadFailed(getCatalogName(), std::string(typeName()), "Params", recid.load());
    }
}

QZPersistedJobMergeCode QZPersistedJobBucketRestamp::tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                                                  std::shared_ptr<QZPersistedJob>& merged) const {
    auto incoming = std::dynamic_pointer_cast<QZPersistedJobBucketRestamp>(other);
    if (!incoming || incoming->bucketBase != bucketBase)
        return QZPersistedJobMergeCode::NotMergeable;
    auto result = std::make_shared<QZPersistedJobBucketRestamp>();
    result->bucketBase = bucketBase;
    for (size_t i = 0; i < bucketTypes.size(); ++i) {
        if (!bucketTypes[i].any() && !incoming->bucketTypes[i].any())
            continue;
        result->bucketTypes[i] = bucketTypes[i];
        result->bucketTypes[i] |= incoming->bucketTypes[i];
    }
    merged = result;
    return QZPersistedJobMergeCode::UseMerged;
}

bool QZPersistedJobBucketRestamp::canRunJob() {
    // integration: QZSyncStatusService::isCatalogInSync(getCatalog()) from the service registry.
    return true;
}

pplx::task<bool> QZPersistedJobBucketRestamp::runTask(pplx::cancellation_token token) {
    if (!runStamper())
        return pplx::task_from_result(true);
    std::shared_ptr<QZCatalog> catalog = getCatalog();
    if (!catalog)
        return pplx::task_from_result(false);
    return catalog->stampMediaInBuckets(bucketBase, bucketTypes, token);
}
