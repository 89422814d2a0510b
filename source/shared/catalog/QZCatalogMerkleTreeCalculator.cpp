// QZCatalog::MerkleTreeCalculator: request folding, throttling and the incremental recalculation of the tree.
#include "QZCatalogMerkleTreeCalculator.h"

#include "FinalAction.h"
#include "NewThreadScheduler.h"
#include "QZDBResult.h"
#include "QZInstrumentationMerkle.h"
#include "QZLock.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>
#include <array>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Pause between readiness checks while the catalog has no application callbacks to sleep on.
constexpr std::chrono::milliseconds kReadinessPoll{20};

struct TableSource {
    QZBucketType type;
    const char* table;
    const char* index; // on TRev: rows reach the digest in ascending stamp order
    size_t slot;
};

// In the order of the tree's object slots.
constexpr std::array<TableSource, QZMerkleTree::kObjectBuckets> kTables{{
    {QZBucketTypeAccounts, "Account", "AccountTrev", QZMerkleTree::Account},
    {QZBucketTypeDevices, "NetworkNode", "NetworkNodeTrev", QZMerkleTree::NetworkNode},
    {QZBucketTypeDeviceData, "DeviceData", "DeviceDataTrev", QZMerkleTree::DeviceData},
    {QZBucketTypeSystem, "System", "SystemTrev", QZMerkleTree::System},
    {QZBucketTypeUser, "User", "UserTrev", QZMerkleTree::User},
    {QZBucketTypeMessages, "Message", "MessageTrev", QZMerkleTree::Message},
}};

// The application callbacks of the catalog; none until the catalog holds them.
bool hasAppCallbacks(QZCatalog*) {
    // integration: return catalog->getAppServiceCallbacks() != nullptr;
    return false;
}

} // namespace

pplx::task<QZCatalog::MerkleTreeCalculator::Tree>
QZCatalog::MerkleTreeCalculator::getMerkleTree(std::shared_ptr<QZCatalog> catalog, pplx::cancellation_token token) {
    return queue.enqueue([this](const Tree& delivered) { return shouldRecalculateMerkleTree(delivered); },
                         [this, catalog = std::move(catalog), token](Tree current) {
                             return getMerkleTreeConvergentTask(std::move(current), catalog, token);
                         });
}

QZMerkleTreeDirtyBits QZCatalog::MerkleTreeCalculator::getMerkleTreeDirtyBits() {
    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    return dirtyBits;
}

void QZCatalog::MerkleTreeCalculator::mergeDirtyBits(const QZMerkleTreeDirtyBits& bits) {
    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    dirtyBits.mergeFrom(bits);
}

bool QZCatalog::MerkleTreeCalculator::shouldRecalculateMerkleTree(const Tree& delivered) {
    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    const bool dirty = dirtyBits.isDirty(includeResources);
    if (!delivered || delivered->getGeneration() != generation) {
        QZInstrumentation::Merkle::ShouldRecalculateMerkleTree(1, includeResources, dirty, 1);
        return true;
    }
    QZInstrumentation::Merkle::ShouldRecalculateMerkleTree(dirty, includeResources, dirty, 0);
    return dirty;
}

int64_t QZCatalog::MerkleTreeCalculator::throttleFloor(bool hasCallbacks, bool activeInLast5, bool activeInLast30) {
    if (!hasCallbacks || activeInLast5)
        return 1000;
    return activeInLast30 ? 500 : 15;
}

bool QZCatalog::MerkleTreeCalculator::readyToRecalculateMerkleTree(QZCatalog* catalog) {
    const Clock::time_point now = Clock::now();
    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    if (now - openedAt < kQuietAfterOpen)
        return false;
    // integration: with the catalog's callbacks, pass callbacks->getIsUserInteractingWithUIInLast5() and
    // callbacks->getIsUserInteractingWithUIInLast30() for the two activity flags.
    const int64_t floor = throttleFloor(hasAppCallbacks(catalog), false, false);
    const auto pause = std::chrono::milliseconds(std::max(3 * lastDurationMs, floor));
    return now - lastRecalculation >= pause;
}

void QZCatalog::MerkleTreeCalculator::waitUntilReady(QZCatalog* catalog, const pplx::cancellation_token& token) {
    // integration: with the catalog's callbacks, await callbacks->sleepAsync(250 ms, token) between checks.
    while (!readyToRecalculateMerkleTree(catalog) && !token.is_canceled())
        std::this_thread::sleep_for(kReadinessPoll);
}

pplx::task<QZCatalog::MerkleTreeCalculator::Tree>
QZCatalog::MerkleTreeCalculator::getMerkleTreeConvergentTask(Tree current, std::shared_ptr<QZCatalog> catalog,
                                                             pplx::cancellation_token token) {
    // The wait runs on a thread of its own: tasks without a context run inline on the requesting thread.
    return pplx::create_task([this, catalog, token] { waitUntilReady(catalog.get(), token); },
                             pplx::task_options(std::make_shared<NewThreadScheduler>(QZ_SOURCE_LOCATION)))
        .then(
            [this, catalog, current = std::move(current), token]() -> Tree {
                if (token.is_canceled())
                    return nullptr;
                return recalculateMerkleTree(catalog.get(), current, token);
            },
            catalog->getUITaskContext(QZ_SOURCE_LOCATION));
}

QZCatalog::MerkleTreeCalculator::Tree
QZCatalog::MerkleTreeCalculator::recalculateMerkleTree(QZCatalog* catalog, Tree current,
                                                       pplx::cancellation_token token) {
    QZInstrumentation::Merkle::RecalculateMerkleTreeBegin();
    QZInstrumentation::Merkle::RecalculateMerkleTreeScope scope(QZInstrumentation_base::GetEtmThreadId());

    QZMerkleTreeDirtyBits work;
    Tree tree;
    {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        if (current && !dirtyBits.isDirty(includeResources))
            return current;
        work = dirtyBits;
        dirtyBits.reset();
        // Without a tree to start from, every part is computed: the parts the dirty bits no longer name are
        // otherwise missing from the new tree.
        if (!current)
            work.initialize(true);
        tree = current ? std::make_shared<QZMerkleTree>(*current) : std::make_shared<QZMerkleTree>();
        tree->setGeneration(++generation);
    }
    // Until the run completes, leaving hands the work back for the next run.
    bool complete = false;
    FinalAction restore([&] {
        if (!complete)
            mergeDirtyBits(work);
    });

    if (token.is_canceled())
        return nullptr;
    const Clock::time_point start = Clock::now();
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog->getDBConnection();
    if (!connection)
        return nullptr;
    if (!recalculateTables(*connection, work, *tree, token))
        return nullptr;
    if (includeResources && !recalculateResources(*connection, work, *tree, token))
        return nullptr;

    QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
    lastRecalculation = Clock::now();
    lastDurationMs = std::chrono::duration_cast<std::chrono::milliseconds>(lastRecalculation - start).count();
    complete = true;
    QZInstrumentation::Merkle::MerkleTreeRecalculated(catalog->getLocalDeviceId(),
                                                      lastRecalculation.time_since_epoch().count(), lastDurationMs);
    // integration: when the catalog has application callbacks, callbacks->fireEventOnMainThread(nullptr,
    // std::make_unique<QZMerkleTreeRecalculatedEvent>(catalog->getLocalDeviceId(),
    // tree->getResourceBuckets().getRootHash(), tree->getObjectBucket(QZMerkleTree::Account).getRootHash(),
    // tree->getObjectBucket(QZMerkleTree::NetworkNode).getRootHash())); without them the event is dropped.
    return tree;
}

bool QZCatalog::MerkleTreeCalculator::recalculateTables(QZDBPooledConnection& connection,
                                                        const QZMerkleTreeDirtyBits& work, QZMerkleTree& tree,
                                                        const pplx::cancellation_token& token) {
    for (const TableSource& source : kTables) {
        if (token.is_canceled())
            return false;
        if (!work.isTableDirty(source.type))
            continue;
        QZSQLSELECTQueryBuilder builder("merkle_from_trev(TRev) merkle", source.table, false, false);
        builder.addIndexedBy(source.index);
        std::shared_ptr<QZDBResult> result;
        if (connection.queryRow(builder, result, true, token) != QZDBError::NoError)
            return false;
        tree.getObjectBucket(source.slot).setBucketHash(result->fetchHash(0));
    }
    return true;
}

bool QZCatalog::MerkleTreeCalculator::recalculateResources(QZDBPooledConnection& connection,
                                                           const QZMerkleTreeDirtyBits& work, QZMerkleTree& tree,
                                                           const pplx::cancellation_token& token) {
    const QZTwoLevelBuckets::DirtyBits& bits = work.getResourceBits();
    QZTwoLevelBuckets& buckets = tree.getResourceBuckets();
    // Every dirty bucket is read on its own, as one range of the unique-hash order: its rows reach the digest in
    // that order, and a bucket without rows gets the empty hash.
    for (uint32_t bucket = 0; bucket < QZTwoLevelBuckets::kBuckets; ++bucket) {
        if (!bits.isBucketDirty(bucket))
            continue;
        if (token.is_canceled())
            return false;
        const QZHash first = QZHash::getRangeStartForBucket(static_cast<uint16_t>(bucket));
        const QZHash last = QZHash::getRangeEndForBucket(static_cast<uint16_t>(bucket));
        QZSQLSELECTQueryBuilder builder("merkle_from_trev2(UniqueHash, TRevVer) merkle", "Resource", false, false);
        builder.addWhereAND("UniqueHash BETWEEN " + builder.bind(QZBlob(first.data(), QZHash::kSize)) + " AND " +
                            builder.bind(QZBlob(last.data(), QZHash::kSize)));
        builder.addWhereAND("length(UniqueHash) = 20"); // a hash of another length has no bucket
        std::shared_ptr<QZDBResult> result;
        if (connection.queryRow(builder, result, true, token) != QZDBError::NoError)
            return false;
        buckets.setBucketHash4096(bucket, result->fetchHash(0));
    }
    for (uint32_t group = 0; group < QZTwoLevelBuckets::kGroups; ++group)
        if (bits.isGroupDirty(group))
            buckets.recalculateBucket16(group);
    return true;
}

pplx::task<void> QZCatalog::MerkleTreeCalculator::replaceMerkleTreeDebug(Tree tree, QZMerkleTreeDirtyBits bits) {
    return queue
        .enqueue([](const Tree&) { return true; },
                 [this, tree = std::move(tree), bits](Tree) {
                     QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
                     dirtyBits = bits;
                     return pplx::task_from_result(tree);
                 })
        .then([](Tree) {});
}

void QZCatalog::MerkleTreeCalculator::reset() {
    {
        QZLock lock(mutex, true, QZ_SOURCE_LOCATION);
        dirtyBits.initialize(true);
        openedAt = Clock::now();
    }
    queue.reset(nullptr);
}
