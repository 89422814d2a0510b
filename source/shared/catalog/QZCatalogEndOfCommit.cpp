// QZCatalog, end-of-commit work: writers note restamps and face recounts in their open transaction; one commit
// participant per kind acts on all of a transaction's requests just before its COMMIT, and on none when it rolls
// back.
#include "QZCatalog.h"

#include "QZDBTransaction.h"
#include "QZInstrumentationStamping.h"
#include "QZPersistedJobBucketRestamp.h"
#include "QZSQLUPDATEQueryBuilder.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Key = QZDBTransaction::Key;
constexpr QZPersistedJobPriority kRestampPriority = 1;

Key keyOf(TransactionVariableType type, const QZHash& first = QZHash()) {
    return Key{type, first, QZHash()};
}

std::vector<QZNeedsCalculatorType> noBuckets() {
    return std::vector<QZNeedsCalculatorType>(QZPersistedJobBucketRestamp::kBucketCount, QZNeedsCalculatorType::None());
}

// The data of the participant under `key`, registered with `run` on the first request of the transaction.
template <class T, class Run> T& participantData(QZDBTransaction& transaction, const Key& key, T initial, Run run) {
    if (void* value = transaction.getTransactionVariableParticipateInCommit(key))
        return *static_cast<T*>(value);
    auto data = std::make_shared<T>(std::move(initial));
    transaction.addTransactionVariableParticipateInCommit(
        key, data.get(), [data, run](void*, const Key&, QZDBPooledConnection& connection, bool isRollback) {
            if (!isRollback)
                run(*data, connection);
            return QZDBError::NoError;
        });
    return *data;
}

// The bucket of a hash: its first 12 bits.
uint16_t bucketOf(const QZHash& hash) {
    const uint8_t* bytes = hash.data();
    return static_cast<uint16_t>(bytes[0] << 4 | bytes[1] >> 4);
}

} // namespace

void QZCatalog::queueBucketRestampAtEndOfCommit(const SourceLocation& location, uint16_t bucket,
                                                const QZNeedsCalculatorType& type) {
    queueBucketRestampAtEndOfCommit(location, bucket, bucket, type);
}

void QZCatalog::queueBucketRestampAtEndOfCommit(const SourceLocation& location, uint16_t first, uint16_t last,
                                                const QZNeedsCalculatorType& type) {
    QZInstrumentation::Stamping::QueueBucketRestamp(first, last, type.value(), location);
    last = std::min<uint16_t>(last, QZPersistedJobBucketRestamp::kBucketCount - 1);
    if (first > last)
        return;
    std::shared_ptr<QZCatalog> self = weak_from_this().lock();
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction) {
        std::vector<QZNeedsCalculatorType> types = noBuckets();
        for (uint32_t bucket = first; bucket <= last; ++bucket)
            types[bucket] = type;
        QZPersistedJobBucketRestamp::queueRestampWithTypes(location, self, kRestampPriority, std::move(types));
        return;
    }
    auto& types = participantData(
        *transaction, keyOf(TransactionVariableType::BucketRestamp), noBuckets(),
        [self, location](std::vector<QZNeedsCalculatorType>& collected, QZDBPooledConnection&) {
            QZPersistedJobBucketRestamp::queueRestampWithTypes(location, self, kRestampPriority, std::move(collected));
        });
    for (uint32_t bucket = first; bucket <= last; ++bucket)
        types[bucket] |= type;
}

void QZCatalog::queueCatalogRestampAtEndOfCommit(const SourceLocation& location) {
    queueCatalogRestampAtEndOfCommit(location, QZNeedsCalculatorType::All());
}

void QZCatalog::queueCatalogRestampAtEndOfCommit(const SourceLocation& location, const QZNeedsCalculatorType& type) {
    QZInstrumentation::Stamping::QueueCatalogRestamp(type.value(), location);
    std::shared_ptr<QZCatalog> self = weak_from_this().lock();
    // integration: QZPersistedJobCatalogRestamp::queueRestampAll(location, catalog, 1, type) in place of the bucket
    // jobs queued below, which restamp the same buckets.
    auto queueAll = [self, location](QZNeedsCalculatorType& collected) {
        if (collected.any())
            QZPersistedJobBucketRestamp::queueRestampAll(location, self, kRestampPriority,
                                                         std::exchange(collected, QZNeedsCalculatorType::None()));
    };
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction) {
        QZNeedsCalculatorType copy = type;
        queueAll(copy);
        return;
    }
    participantData(*transaction, keyOf(TransactionVariableType::CatalogRestamp), QZNeedsCalculatorType::None(),
                    [queueAll](QZNeedsCalculatorType& collected, QZDBPooledConnection&) { queueAll(collected); }) |=
        type;
}

void QZCatalog::queueAlbumRestampAtEndOfCommit(const QZHash& album, const SourceLocation&) {
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction)
        return;
    participantData(*transaction, keyOf(TransactionVariableType::AlbumRestamp), std::set<QZHash>(),
                    [](std::set<QZHash>& albums, QZDBPooledConnection&) {
                        // integration: restampAlbums(albums) (the albums' and their sub-albums' categories).
                        static_cast<void>(albums);
                    })
        .insert(album);
}

void QZCatalog::queueFolderRestampAtEndOfCommit(const QZHash& folder, const SourceLocation&) {
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction)
        return;
    participantData(*transaction, keyOf(TransactionVariableType::FolderRestamp), std::set<QZHash>(),
                    [](std::set<QZHash>& folders, QZDBPooledConnection&) {
                        // integration: restampFolders(folders) (the folders' and the folders below them categories).
                        static_cast<void>(folders);
                    })
        .insert(folder);
}

void QZCatalog::queueRecalculateFaceRectanglesAtEndOfTransaction(const QZHash& media, bool recountRectangles) {
    std::shared_ptr<QZDBTransaction> transaction = getCurrentTransaction();
    if (!transaction || media.empty())
        return;
    // One participant per bucket; the flag of its first request holds for all of its media.
    const Key key = keyOf(TransactionVariableType::FaceRecount, QZHash::fromBucketAndDeviceId(bucketOf(media), 0));
    participantData(*transaction, key, std::set<QZHash>(),
                    [recountRectangles](std::set<QZHash>& collected, QZDBPooledConnection& connection) {
                        const char* faces =
                            "(select count(*) from FaceRectangle where FaceRectangle.MediaHash = Media.UniqueHash)";
                        const char* people = recountRectangles
                                                 ? "(select count(*) from FaceRectangle where "
                                                   "FaceRectangle.MediaHash = Media.UniqueHash and (PersonHash != "
                                                   "X'' AND PersonHash IS NOT NULL))"
                                                 : "(select count(*) from FaceRectangle where "
                                                   "FaceRectangle.MediaHash = Media.UniqueHash and Ignore = 0 and "
                                                   "(PersonHash != X'' AND PersonHash IS NOT NULL))";
                        QZSQLUPDATEQueryBuilder update("Media", false);
                        if (recountRectangles)
                            update.addColumn("FaceRectangleCount", faces);
                        update.addColumn("PeopleCount", people);
                        update.addWhereAND(update.bindCollection("UniqueHash", true, collected));
                        // The counts are derived data: a failed recount does not fail the commit.
                        static_cast<void>(connection.nonQuery(update, true));
                    })
        .insert(media);
}
