// QZCatalog: its two Merkle tree calculators, the requests for their trees and the dirty bits of a transaction.
#include "QZCatalog.h"

#include "QZCatalogMerkleTreeCalculator.h"
#include "QZDBTransaction.h"

std::shared_ptr<QZCatalog::MerkleTreeCalculator> QZCatalog::makeMerkleTreeCalculator(bool includeResources) {
    return std::make_shared<MerkleTreeCalculator>(includeResources);
}

pplx::task<std::shared_ptr<QZMerkleTree>> QZCatalog::getMerkleTree(bool includeResources,
                                                                   pplx::cancellation_token token) {
    if (!includeResources)
        return objectMerkleTreeCalculator->getMerkleTree(shared_from_this(), token);
    // integration: with the catalog's application callbacks, when wait = "staggerGetMerkleTree" minus the
    // milliseconds since the catalog was opened is positive, first await callbacks->sleepAsync(wait, token); a false
    // result or a cancelled token then completes the request with a null tree.
    return fullMerkleTreeCalculator->getMerkleTree(shared_from_this(), token);
}

QZMerkleTreeDirtyBits QZCatalog::getMerkleTreeDirtyBits(bool includeResources) {
    return (includeResources ? fullMerkleTreeCalculator : objectMerkleTreeCalculator)->getMerkleTreeDirtyBits();
}

pplx::task<void> QZCatalog::replaceMerkleTreeDebug(bool includeResources, std::shared_ptr<QZMerkleTree> tree,
                                                   QZMerkleTreeDirtyBits bits) {
    return (includeResources ? fullMerkleTreeCalculator : objectMerkleTreeCalculator)
        ->replaceMerkleTreeDebug(std::move(tree), std::move(bits));
}

QZMerkleTreeDirtyBits& QZCatalog::getTransactedMerkleTreeDirtyBits(QZDBTransaction& transaction) {
    static const std::string kName = "MTDirty";
    if (void* value = transaction.getTransactionVariable(kName))
        return *static_cast<QZMerkleTreeDirtyBits*>(value);
    auto bits = new QZMerkleTreeDirtyBits;
    transaction.addTransactionVariable(
        kName, bits,
        [objects = objectMerkleTreeCalculator, full = fullMerkleTreeCalculator](void* value, QZDBPooledConnection&) {
            auto committed = static_cast<QZMerkleTreeDirtyBits*>(value);
            objects->mergeDirtyBits(*committed);
            full->mergeDirtyBits(*committed);
            delete committed;
        },
        [](void* value, QZDBPooledConnection&) { delete static_cast<QZMerkleTreeDirtyBits*>(value); });
    return *bits;
}
