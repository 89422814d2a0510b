// QZCatalog, restamps: writing into each Media row the values its needs calculator derives from its other columns,
// bucket by bucket, in batches of one transaction each.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZBaseEvent.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZDBCancellableQuery.h"
#include "QZDBResult.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZException.h"
#include "QZFolder.h"
#include "QZInstrumentationStamping.h"
#include "QZInstrumentation_base.h"
#include "QZMediaNeedsCalculator.h"
#include "QZPlatformBase.h"
#include "QZPreferencesContainer.h"
#include "QZPurgeable.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSQLUPDATEQueryBuilder.h"
#include "QZStringUtilSplit.h"

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The application events a batch that changed something fires.
constexpr int kSyncValuesChanged = 100;
constexpr int kPreviewGenerationUpdate = 135;
constexpr int kRefreshedNeeds = 178;
// The stamping time a throttled batch may use while the user is away.
constexpr int64_t kIdleBatchBudgetMicroseconds = 360000;

const char* const kStampColumns =
    "CropZoomFactor, StarRating, MediaMLHelper.FaceDetectionVersion, MediaMLHelper.OcrDetectionVersion, "
    "MediaMLHelper.ImageTaggerVersion, MediaMLHelper.ImageTaggerVersionMinor, IsEdited, ContainedInAlbum, "
    "EditingMaster, Media.UniqueHash, Files, LocalFiles, ContainingFolderHash, Label, KeywordsStr, CameraMake, "
    "CameraModel, Lens, SearchAttributes, SearchPartitions, NeedsId, SoftFetchPreview, SoftFetchOriginal, "
    "AutoRanking, AutoOriginalPriority, IsFlagged, FaceRectangleCount, PeopleCount, Purgeable, Media.Id, MDLs, "
    "DateCreated, DateRangeStart, DateRangeEnd, Categories, EffectiveCategories, ImportDevice, BundleManifest, "
    "MediaClassification, ShutterSpeed, FileNameNoExt, Orientation";
const char* const kStampTable =
    "Media LEFT JOIN MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(Media.UniqueHash)";

// The new values of a medium and the columns they change; media with equal keys share one UPDATE.
using GroupKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint64_t, uint32_t, std::vector<uint8_t>,
                            uint64_t, uint32_t, uint16_t>;

// Changed-row counts per column, in the order of the Stamped trace.
struct ChangeCounts {
    int rows = 0;
    int needsId = 0, searchAttributes = 0, searchPartitions = 0, softFetchPreview = 0, softFetchOriginal = 0,
        autoRanking = 0, autoOriginalPriority = 0, purgeable = 0, effectiveCategories = 0;
};

QZPreferences::Container* preferences() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->prefs() : nullptr;
}

int64_t microsecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

QZDateTime dateOf(int64_t milliseconds) {
    return QZDateTime::fromUnixEpochMS(milliseconds, INT_MIN);
}

// Both ends set: that range; both empty: the empty range; one empty: DateCreated at both ends.
QZDateRange dateRangeOf(int64_t created, int64_t start, int64_t end) {
    const bool noStart = start == QZDateTime::kEmptyTime;
    const bool noEnd = end == QZDateTime::kEmptyTime;
    if (!noStart && !noEnd)
        return QZDateRange(dateOf(start), dateOf(end));
    if (noStart && noEnd)
        return QZDateRange();
    return QZDateRange(dateOf(created), dateOf(created));
}

std::set<std::string> keywordsOf(const std::string& text) {
    if (text.empty())
        return {};
    std::vector<std::string> pieces = QZStringUtil::splitAndTrim(text, ',', false);
    return std::set<std::string>(std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
}

// Reads the medium of the current row (positions as in kStampColumns).
QZMediaNeedsCalculator::Parts readParts(QZDBResult& row) {
    QZMediaNeedsCalculator::Parts parts;
    parts.cropZoomFactor = row.fetchFloat(0);
    parts.starRating = row.fetchUInt(1);
    parts.faceDetectionVersion = row.fetchUInt(2);
    parts.ocrDetectionVersion = row.fetchUInt(3);
    parts.imageTaggerVersion = row.fetchUInt(4);
    parts.imageTaggerVersionMinor = row.fetchUInt(5);
    parts.isEdited = row.fetchBool(6);
    parts.containedInAlbum = row.fetchBool(7);
    parts.editingMaster = row.fetchUInt(8);
    parts.uniqueHash = row.fetchHash(9);
    parts.files = row.fetchFiles(10);
    parts.localFiles = row.fetchLocalFiles(11);
    parts.containingFolder = row.fetchHash(12);
    parts.label = row.fetchString(13);
    parts.keywords = keywordsOf(row.fetchString(14));
    parts.cameraMake = row.fetchString(15);
    parts.cameraModel = row.fetchString(16);
    parts.lens = row.fetchString(17);
    parts.searchAttributes = row.fetchUInt(18);
    parts.searchPartitions = row.fetchUInt(19);
    parts.needsId = row.fetchUInt(20);
    parts.softFetchPreview = row.fetchUInt(21);
    parts.softFetchOriginal = row.fetchUInt(22);
    parts.autoRanking = row.fetchInt64(23);
    parts.autoOriginalPriority = row.fetchUInt(24);
    parts.isFlagged = row.fetchBool(25);
    parts.faceRectangleCount = row.fetchUInt(26);
    parts.peopleCount = row.fetchUInt(27);
    parts.purgeable = QZRecordBJsonWriter(row.fetchBJson(28));
    parts.mdls = QZRecordBJsonWriter(row.fetchBJson(30));
    parts.dateRange = dateRangeOf(row.fetchInt64(31), row.fetchInt64(32), row.fetchInt64(33));
    parts.categories = row.fetchInt64(34);
    parts.effectiveCategories = row.fetchInt64(35);
    parts.importDevice = row.fetchUInt(36);
    parts.bundleManifest = QZRecordBJsonWriter(row.fetchBJson(37));
    parts.mediaClassification = row.fetchUInt(38);
    parts.shutterSpeed = row.fetchDouble(39);
    parts.fileNameNoExt = row.fetchQZString(40);
    parts.orientation = row.fetchUInt(41);
    return parts;
}

std::vector<uint8_t> bytesOf(const QZRecordBJsonWriter& writer) {
    std::span<const uint8_t> bytes = writer.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The UPDATE of one group: the columns of its mask, in the stored order.
void addAssignments(QZSQLUPDATEQueryBuilder& update, const GroupKey& key) {
    const auto& [needsId, search, partitions, preview, original, ranking, priority, purgeable, categories,
                 classification, mask] = key;
    using Column = QZCatalog::StampedColumn;
    if (mask & Column::NeedsId)
        update.addColumn("NeedsId", update.bind(static_cast<int32_t>(needsId)));
    if (mask & Column::SearchAttributes)
        update.addColumn("SearchAttributes", update.bind(search));
    if (mask & Column::SearchPartitions)
        update.addColumn("SearchPartitions", update.bind(partitions));
    if (mask & Column::SoftFetchPreview)
        update.addColumn("SoftFetchPreview", update.bind(preview));
    if (mask & Column::SoftFetchOriginal)
        update.addColumn("SoftFetchOriginal", update.bind(original));
    if (mask & Column::AutoRanking)
        update.addColumn("AutoRanking", update.bind(static_cast<long long>(ranking)));
    if (mask & Column::AutoOriginalPriority)
        update.addColumn("AutoOriginalPriority", update.bind(priority));
    if (mask & Column::Purgeable)
        update.addColumn("Purgeable", update.bindVariant(QZSQLVariant::bjson(purgeable)));
    if (mask & Column::EffectiveCategories)
        update.addColumn("EffectiveCategories", update.bind(static_cast<long long>(categories)));
    if (mask & Column::MediaClassification)
        update.addColumn("MediaClassification", update.bind(classification));
}

// Runs `step` on `options` again each time its task yields true; completes when one yields false.
pplx::task<void> iterate(std::function<pplx::task<bool>()> step, pplx::task_options options) {
    return pplx::create_task([step] { return step(); }, options).then([step, options](bool again) {
        return again ? iterate(step, options) : pplx::task_from_result();
    });
}

} // namespace

std::unique_ptr<QZMediaNeedsCalculator> QZCatalog::createStampingCalculator() {
    return std::make_unique<QZMediaNeedsCalculator>(this, QZNeedsCalculatorType::None(), true);
}

pplx::task<bool> QZCatalog::stampMediaInBuckets(int bucketBase, const std::array<QZNeedsCalculatorType, 64>& types,
                                                pplx::cancellation_token token) {
    // One run: the buckets still to stamp and the calculator kept over all batches.
    struct Run {
        std::shared_ptr<QZCatalog> catalog;
        std::unique_ptr<QZMediaNeedsCalculator> calculator;
        std::vector<std::pair<uint16_t, QZNeedsCalculatorType>> buckets;
        size_t next = 0;
        Clock::time_point lastBatchEnd = Clock::now();
        // The error of the batch that was rolled back, which ended the run.
        int failedBucket = -1;
        int failure = 0;
    };
    auto run = std::make_shared<Run>();
    run->catalog = shared_from_this();
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].any())
            run->buckets.emplace_back(static_cast<uint16_t>(bucketBase + static_cast<int>(i)), types[i]);
    if (run->buckets.empty())
        return pplx::task_from_result(true);

    auto batch = [run, token]() -> pplx::task<bool> {
        QZCatalog& catalog = *run->catalog;
        if (!run->calculator) {
            run->calculator = catalog.createStampingCalculator();
            run->calculator->searchBit0Changed = false;
        }
        if (token.is_canceled() || run->next >= run->buckets.size())
            return pplx::task_from_result(false);
        QZPreferences::Container* prefs = preferences();
        const bool throttle = prefs && prefs->throttleStamper.get();
        const bool legacy = prefs && prefs->useLegacyStamper.get();
        // integration: with throttle, first wait QZApp::sleepAsync(run->lastBatchEnd, 100 ms, 40 ms, 0 ms, token).
        // integration: with throttle, the budget is 60,000 or 120,000 µs while the user was active in the last 5
        // or 30 seconds (QZApp::getIsUserInteractingWithUIInLast5/Last30).
        const int64_t budget = kIdleBatchBudgetMicroseconds;

        QZMediaNeedsCalculator& calculator = *run->calculator;
        calculator.changedColumns = 0;
        QZInstrumentation::Stamping::StampMediaBatchBegin();
        const Clock::time_point batchStart = Clock::now();
        int result = 0;
        {
            QZInstrumentation::Stamping::StampMediaBatchScope batchScope(QZInstrumentation_base::GetEtmThreadId());
            QZCatalogUpsertMutexLock lock(catalog, QZ_SOURCE_LOCATION);
            try {
                QZDBTransactionScope scope(&catalog, true);
                result = static_cast<int>(scope.getBeginError());
                if (result == 0) {
                    catalog.commitCacheOnTransactionComplete(scope.getTransaction());
                    calculator.reloadTransactionBasedCache(&catalog);
                }
                while (result == 0 && run->next < run->buckets.size()) {
                    const auto& [bucket, type] = run->buckets[run->next];
                    calculator.setType(legacy ? QZNeedsCalculatorType::All() : type);
                    result = catalog.stampMediaInBucket(calculator, bucket, bucket, token);
                    if (token.is_canceled() || result != 0)
                        break;
                    ++run->next;
                    if (throttle && microsecondsSince(batchStart) > budget)
                        break;
                }
                if (result != 0 || token.is_canceled()) {
                    // Every bucket of the batch rolls back with the scope; so do the changes it counted.
                    // integration: QZTransactedCaches::rollbackIsolatedNeedsId() of the catalog's caches.
                    calculator.changedColumns = 0;
                    if (result != 0 && result != kStampCancelled && !token.is_canceled()) {
                        run->failure = result;
                        run->failedBucket = run->next < run->buckets.size() ? run->buckets[run->next].first : -1;
                    }
                } else {
                    catalog.updateCachesOnUpsertTransactionComplete(scope.getTransaction());
                    if (QZDBError error = scope.complete(); error != QZDBError::NoError) {
                        calculator.changedColumns = 0;
                        run->failure = static_cast<int>(error);
                        run->failedBucket = run->buckets[run->next - 1].first;
                    }
                }
            } catch (const QZDBTransactionError& error) {
                calculator.changedColumns = 0;
                run->failure = static_cast<int>(error.error);
                run->failedBucket = run->buckets[run->next].first;
            }
            run->lastBatchEnd = Clock::now();
            QZInstrumentation::Stamping::StampTimeBatch(microsecondsSince(batchStart));
        }

        if (calculator.changedColumns != 0) {
            // integration: needsCalculated() to the catalog's QZCatalogEventSupporter_ResourceUpdates subscribers.
            // integration: QZNeedsUI::get()->invalidateCache() while the application object exists.
            if (QZAppServiceCallbacks* app = catalog.callbacks_) {
                app->fireEventOnMainThread(&catalog, std::make_unique<QZBaseEvent>(kSyncValuesChanged));
                if (calculator.changedColumns & StampedColumn::NeedsId)
                    app->fireEventOnMainThread(&catalog, std::make_unique<QZBaseEvent>(kRefreshedNeeds));
                if (calculator.searchBit0Changed)
                    app->fireEventOnMainThread(&catalog, std::make_unique<QZBaseEvent>(kPreviewGenerationUpdate));
            }
        }
        const bool again = run->failure == 0 && !token.is_canceled() && run->next < run->buckets.size();
        return pplx::task_from_result(again);
    };

    return iterate(batch, getUITaskContext(QZ_SOURCE_LOCATION)).then([run, token](pplx::task<void> done) {
        bool cancelled = false;
        try {
            done.get();
        } catch (const pplx::task_canceled&) {
            cancelled = true;
        }
        cancelled = cancelled || token.is_canceled();
        if (run->failure != 0) {
            // Not done: the job that asked for the run must stay stored and be run again.
            throw Platform::QZException("Restamp of bucket " + std::to_string(run->failedBucket) +
                                            " failed with database error " + std::to_string(run->failure),
                                        static_cast<Platform::QzExceptionErrorCode>(run->failure), QZ_SOURCE_LOCATION);
        }
        if (cancelled)
            QZInstrumentation::Stamping::Cancelled();
        else
            QZInstrumentation::Stamping::Complete();
        return !cancelled;
    });
}

int QZCatalog::stampMediaInBucket(QZMediaNeedsCalculator& calculator, uint16_t first, uint16_t last,
                                  pplx::cancellation_token token) {
    const QZNeedsCalculatorType& type = calculator.getType();
    QZInstrumentation::Stamping::StampMediaInBucketBegin(first, last, type.value());
    QZInstrumentation::Stamping::StampMediaInBucketScope bucketScope(QZInstrumentation_base::GetEtmThreadId());
    const Clock::time_point start = Clock::now();

    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return static_cast<int>(connection.error());

    QZSQLSELECTQueryBuilder select(kStampColumns, kStampTable, false, false);
    select.addWhereAND("Media.UniqueHash >= " + select.bind(QZHash::getRangeStartForBucket(first)));
    select.addWhereAND("Media.UniqueHash <= " + select.bind(QZHash::getRangeEndForBucket(last)));
    select.addOrdering("Media.UniqueHash", true);
    vector_set<QZHash> folders;
    if (type.isByFolderSyncPolicy()) {
        // The named folders and every folder below them; a parent cycle ends where a folder repeats.
        std::vector<QZHash> pending(type.getFoldersForSyncPolicy().begin(), type.getFoldersForSyncPolicy().end());
        while (!pending.empty()) {
            QZHash folder = pending.back();
            pending.pop_back();
            if (!folders.emplace(folder).second)
                continue;
            for (const std::shared_ptr<const QZFolder>& child : getChildFolders(folder))
                if (child)
                    pending.push_back(child->getUniqueHash());
        }
        select.addWhereAND(select.bindCollection("ContainingFolderHash", true, folders));
    }
    if (type.value() == QZNeedsCalculatorValue::CameraUpgrade)
        select.addWhereAND("RequiresPreviewUpgrade(Files, CameraMake, CameraModel, " +
                           std::to_string(type.previewVersion()) + ")=1");

    QZDBCancellableQuery cancellable(connection->getHandle(), token);
    std::shared_ptr<QZDBResult> rows;
    if (QZDBError error = connection->query(select, rows, true, token); error != QZDBError::NoError)
        return static_cast<int>(error);

    using Column = StampedColumn;
    std::map<GroupKey, vector_set<unsigned int>> groups;
    ChangeCounts counts;
    int read = 0;
    for (;;) {
        if (token.is_canceled())
            break;
        const QZDBError fetched = rows->fetchNextRow();
        if (fetched == QZDBError::NoMoreRows)
            break;
        // A row that cannot be read fails the bucket rather than passing it as stamped.
        if (fetched != QZDBError::NoError)
            return token.is_canceled() ? kStampCancelled : static_cast<int>(fetched);
        ++read;
        QZMediaNeedsCalculator::Parts parts = readParts(*rows);
        const uint32_t id = rows->fetchUInt(29);
        const uint32_t oldNeedsId = parts.needsId;
        const uint32_t oldSearch = parts.searchAttributes;
        const uint32_t oldPartitions = parts.searchPartitions;
        const uint32_t oldPreview = parts.softFetchPreview;
        const uint32_t oldOriginal = parts.softFetchOriginal;
        const int64_t oldRanking = parts.autoRanking;
        const uint32_t oldPriority = parts.autoOriginalPriority;
        const QZPurgeable oldPurgeable(parts.purgeable.bytes());
        const int64_t oldCategories = parts.effectiveCategories;
        const uint32_t oldClassification = parts.mediaClassification;

        calculator.initializeFromParts(parts);
        const uint32_t needsId = calculator.calculate(true);
        const QZPurgeable newPurgeable(calculator.purgeable.bytes());

        uint16_t mask = 0;
        auto changed = [&mask](bool differs, uint16_t bit, int& count) {
            if (differs) {
                mask |= bit;
                ++count;
            }
        };
        changed(needsId != oldNeedsId, Column::NeedsId, counts.needsId);
        changed(calculator.searchAttributes != oldSearch, Column::SearchAttributes, counts.searchAttributes);
        changed(calculator.searchPartitions != oldPartitions, Column::SearchPartitions, counts.searchPartitions);
        changed(calculator.softFetchPreview != oldPreview, Column::SoftFetchPreview, counts.softFetchPreview);
        changed(calculator.softFetchOriginal != oldOriginal, Column::SoftFetchOriginal, counts.softFetchOriginal);
        changed(calculator.autoRanking != oldRanking, Column::AutoRanking, counts.autoRanking);
        changed(calculator.autoOriginalPriority != oldPriority, Column::AutoOriginalPriority,
                counts.autoOriginalPriority);
        changed(newPurgeable.getBytes() != oldPurgeable.getBytes(), Column::Purgeable, counts.purgeable);
        changed(calculator.effectiveCategories != oldCategories, Column::EffectiveCategories,
                counts.effectiveCategories);
        if (calculator.mediaClassification != oldClassification)
            mask |= Column::MediaClassification;
        // integration: when NeedsId changed, QZTransactedCaches::updateIsolatedNeedsId(oldNeedsId, needsId); when
        // Purgeable changed, updateIsolatedPurgeable(oldPurgeable, newPurgeable) on the catalog's caches.
        if (mask == 0)
            continue;
        GroupKey key{needsId,
                     calculator.searchAttributes,
                     calculator.searchPartitions,
                     calculator.softFetchPreview,
                     calculator.softFetchOriginal,
                     static_cast<uint64_t>(calculator.autoRanking),
                     calculator.autoOriginalPriority,
                     bytesOf(calculator.purgeable),
                     static_cast<uint64_t>(calculator.effectiveCategories),
                     calculator.mediaClassification,
                     mask};
        groups[std::move(key)].emplace(id);
        if ((oldSearch & 1) != (calculator.searchAttributes & 1))
            calculator.searchBit0Changed = true;
        ++counts.rows;
    }

    if (!token.is_canceled()) {
        for (const auto& [key, ids] : groups) {
            QZSQLUPDATEQueryBuilder update("Media", false);
            addAssignments(update, key);
            update.addWhereAND(update.bindCollection("Id", true, ids));
            calculator.changedColumns |= std::get<10>(key);
            if (QZDBError error = connection->nonQuery(update, true, nullptr, nullptr, token);
                error != QZDBError::NoError)
                return static_cast<int>(error);
        }
    }
    if (counts.rows == 0)
        QZInstrumentation::Stamping::StampedNoUpdate(read);
    else
        QZInstrumentation::Stamping::Stamped(read, counts.rows, static_cast<int>(groups.size()), counts.needsId,
                                             counts.searchAttributes, counts.searchPartitions, counts.softFetchPreview,
                                             counts.softFetchOriginal, counts.autoRanking, counts.autoOriginalPriority,
                                             counts.purgeable, counts.effectiveCategories);
    QZInstrumentation::Stamping::StampTime4096(first, last, microsecondsSince(start));
    return token.is_canceled() ? kStampCancelled : 0;
}
