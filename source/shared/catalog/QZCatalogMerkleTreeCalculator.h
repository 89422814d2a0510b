// QZCatalog::MerkleTreeCalculator: computes and caches one catalog's Merkle tree, either over the six small record
// tables (object-only) or over those and the resources (full). Writers only mark dirty bits; a request recomputes the
// dirty parts on the catalog thread, concurrent requests share one computation, and runs are throttled.
#pragma once

#include "QZCatalog.h"
#include "QZMerkleTree.h"
#include "QZMerkleTreeDirtyBits.h"
#include "QZMutexBase.h"
#include "convergent_task_queue.h"

#include <pplx/pplxtasks.h>

#include <chrono>
#include <cstdint>
#include <memory>

class QZCatalog::MerkleTreeCalculator {
public:
    using Tree = std::shared_ptr<QZMerkleTree>;
    // Runs neither start within this time of the catalog's open.
    static constexpr std::chrono::milliseconds kQuietAfterOpen{3000};

    explicit MerkleTreeCalculator(bool includeResources) : includeResources(includeResources) {}
    MerkleTreeCalculator(const MerkleTreeCalculator&) = delete;
    MerkleTreeCalculator& operator=(const MerkleTreeCalculator&) = delete;

    // The current tree: the last delivered one when nothing changed, else the result of a recalculation (shared
    // with concurrent requests). Null when cancelled or when the tree could not be computed; completes as
    // cancelled when the token is cancelled while waiting for the throttle's pause.
    pplx::task<Tree> getMerkleTree(std::shared_ptr<QZCatalog> catalog, pplx::cancellation_token token);
    // A copy of the dirty bits.
    QZMerkleTreeDirtyBits getMerkleTreeDirtyBits();
    // ORs `bits` into the dirty bits.
    void mergeDirtyBits(const QZMerkleTreeDirtyBits& bits);
    // Whether `delivered` needs a recalculation: when it is null or stale, or when something is dirty.
    bool shouldRecalculateMerkleTree(const Tree& delivered);
    // Whether a run may start now: not within kQuietAfterOpen of the open, and not before max(3 x the last run's
    // duration, the user-activity floor) after the last run.
    bool readyToRecalculateMerkleTree(QZCatalog* catalog);
    // Waits for readiness (or cancellation), then recalculates on the catalog thread.
    pplx::task<Tree> getMerkleTreeConvergentTask(Tree current, std::shared_ptr<QZCatalog> catalog,
                                                 pplx::cancellation_token token);
    // Recomputes the dirty parts of `current` into a new tree (`current` itself when nothing is dirty), or every
    // part when `current` is null. Null when cancelled, without a connection or when a statement fails; the dirty
    // bits are then kept for the next run. Call on the catalog thread.
    Tree recalculateMerkleTree(QZCatalog* catalog, Tree current, pplx::cancellation_token token);
    // Replaces the dirty bits by `bits` and delivers `tree`, unless a computation is already waiting, which this
    // request then joins.
    pplx::task<void> replaceMerkleTreeDebug(Tree tree, QZMerkleTreeDirtyBits bits);
    // At the catalog's open: everything dirty, the delivered tree null (waiting requests get null).
    void reset();

    // The least pause between runs, in milliseconds: 1000 without application callbacks or with user input in the
    // last 5 seconds, 500 with input in the last 30 seconds, else 15.
    static int64_t throttleFloor(bool hasCallbacks, bool activeInLast5, bool activeInLast30);

private:
    bool recalculateTables(QZDBPooledConnection& connection, const QZMerkleTreeDirtyBits& work, QZMerkleTree& tree,
                           const pplx::cancellation_token& token);
    bool recalculateResources(QZDBPooledConnection& connection, const QZMerkleTreeDirtyBits& work, QZMerkleTree& tree,
                              const pplx::cancellation_token& token);
    void waitUntilReady(QZCatalog* catalog, const pplx::cancellation_token& token);

    const bool includeResources;
    QZMutexBase mutex; // guards the fields below
    std::chrono::steady_clock::time_point openedAt;
    std::chrono::steady_clock::time_point lastRecalculation;
    int64_t lastDurationMs = 0;
    QZMerkleTreeDirtyBits dirtyBits;
    int64_t generation = 0;
    convergent_task_queue<Tree> queue;
};
