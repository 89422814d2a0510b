// QZResource: the base of every content record of the catalog. A resource is identified on every device by its
// 20-byte unique hash (whose first 12 bits are its bucket) and in its catalog by a row id given on first write. It
// writes itself synchronously or on the catalog thread, is ended by a deletion or forgotten tombstone or by
// supersession, and takes part in the catalog's upsert through the hooks below, which kinds override.
#pragma once

#include "QZResource_Base.h"
#include "QZUpsertData.h"

#include <pplx/pplxtasks.h>

#include <bitset>
#include <functional>
#include <memory>
#include <string>

class QZBinaryStream;

class QZResource : public QZResource_Base {
public:
    // The comparison of the stored and the incoming revision handed to mergeConflict: nonzero when the stored one
    // is older (the incoming record will be written).
    using MergeResult = int32_t;

    // A new resource of `catalog`: empty hash, id 0, every modified bit set; initialize() runs last.
    explicit QZResource(QZCatalog* catalog);
    QZResource(const QZResource&) = default;
    QZResource& operator=(const QZResource&) = default;

    // "rid:<hash> id:<id> <object text>", "trev:<revision> id:..." when the revision carries the hash, or both.
    std::string toString() const override;
    // The persistable reader; then, unless SerializeKeepUniqueHash, the unique hash becomes the revision's hash.
    bool deSerializeFromJSON(QZBJsonCheckedIterator& it, QZBJsonCheckedIterator end, SerializationFlags flags) override;
    // The first 12 bits of the unique hash.
    uint16_t getBucket() const override;
    // Computes the hash (calculateHash) for a local upsert of a record without one; nothing for replicated ones.
    void assignIdentifier(bool replicated) override;
    QZHash getHashIdentifier() const override { return getUniqueHash(); }
    void setHashIdentifier(const QZHash& hash) override { setUniqueHash(hash); }
    bool isResource() const override { return true; }
    // UnknownError without writing when not persistable; otherwise the catalog's resource upsert.
    QZDBError persistToDB(const SourceLocation& location, bool replicated, bool* stolenOut, bool deferNeeds,
                          QZDeviceId device, bool flag6) override;

    // A shared copy of the whole record, of its concrete class.
    virtual std::shared_ptr<QZResource> clone() const = 0;
    // Copies every member of `other`, which must be of the same concrete kind.
    virtual void copyFrom(const QZResource* other) = 0;
    virtual bool isDeleted() const { return false; }
    // Resets derived state: at construction, before a re-read and before a local upsert merges stored values.
    virtual void initialize() {}
    // Replaces this resource by a deletion tombstone (see the static form); the bool is not used.
    virtual QZDBError deleteResource(const SourceLocation& location, bool unused);
    // 0xFFFF: no preferred bucket.
    virtual uint16_t getPreferredHashBucket() const { return 0xFFFF; }
    // Sets the unique hash to the SHA-1 of the hashCalculator stream, in the bucket it chose when it chose one.
    virtual void calculateHash();
    // Appends the identifying fields to `stream` and may choose `bucket`; base: nothing.
    virtual void hashCalculator(QZBinaryStream& stream, uint16_t& bucket) const {}
    // Empties the reference field `mapping` describes, which holds the hash of the resource being deleted.
    virtual void clearHashReference(const FieldMapping& mapping, const QZResource* deleted);
    // Whether a local upsert would duplicate a stored record; base: never.
    virtual QZDBError dupeCheck(bool replicated, bool* isDuplicate);
    virtual bool upsertShouldPopulatePreviousResource() const { return false; }
    virtual bool upsertWithoutLocalChanges() const { return false; }
    // The upsert's hooks; an error aborts the upsert. Base: no error.
    virtual QZDBError preUpsert(const QZUpsertData& data);
    virtual QZDBError postUpsert(const QZUpsertData& data) const;
    virtual QZDBError finalized(const QZUpsertData& data, const std::bitset<128>& changed);
    virtual QZDBError mergeConflict(bool replicated, const QZPersistableObject* existing, MergeResult& result,
                                    bool& changed);
    virtual bool wantMergeConflictCallback(bool replicated) const { return false; }
    // Called on the stored record after a tombstone replaced it; base: no error.
    virtual QZDBError wasJustDeleted(const QZUpsertData& data) const;
    // Called on the stored record before a tombstone replaces it; the result is ignored.
    virtual bool preDelete(const QZUpsertData& data) const { return true; }
    virtual bool assertFetchAndWriteWithoutUpsertMutex(bool, bool, bool, QZResource*) { return true; }
    // The version step of a new revision of this device; base 1.
    virtual uint32_t getStealIncrement(bool replicated) const { return 1; }

    uint16_t getBucketId() const { return getBucket(); }
    // The unique hash, computed first when it is empty.
    const QZHash& getOrCreateHash();
    // A new generated hash in a bucket bought from the catalog's bucket distribution.
    QZHash getBucketizedHash() const;
    // initialize(), then re-reads this record from its row (by id, or by hash with `byHash`).
    QZDBError refreshFromDB(bool byHash);
    // Applies `modifier` to the current stored state of this record on the catalog thread, under the upsert mutex,
    // and writes it when the modifier changed a field (always for a record without a row id). The task yields the
    // refresh's or the write's error; UnknownError at once for a record that is not shared-owned.
    pplx::task<QZDBError> persistToDBAsyncInternal(std::function<void(QZResource*)> modifier,
                                                   const SourceLocation& location);

    // Writes a deletion tombstone with `id`, `hash` and `path` under the upsert mutex, counting the deletion.
    static QZDBError deleteResource(const SourceLocation& location, QZCatalog* catalog, uint32_t id, const QZHash& hash,
                                    bool unused, const QZFSPath& path);
    // Tombstones this resource with `path`.
    QZDBError archiveResource(const SourceLocation& location, const QZFSPath& path);
    // Writes a forgotten-resource tombstone with `id`, `hash` and `path` (no mutex, no deletion count).
    static QZDBError forgetResource(const SourceLocation& location, QZCatalog* catalog, uint32_t id, const QZHash& hash,
                                    const QZFSPath& path);
    // Forgets this resource; no error and nothing written when it is a tombstone already.
    QZDBError forgetResource(const SourceLocation& location, const QZFSPath& path);
    // Links this resource to `successor`, which supersedes it. UnknownError when the successor is missing, a
    // hash is empty, the hashes are equal or no link can be made; nothing (no error) when either is a deletion
    // tombstone.
    QZDBError supercedeTo(QZResource* successor);
    // Supersedes one of `a` and `b` by the other (the yielding one, else the smaller hash) and sets `*aSurvives`;
    // on an error `*aSurvives` is not written.
    static QZDBError thereCanOnlyBeOne(QZResource* a, QZResource* b, bool aYields, bool bYields, bool* aSurvives);
    // Whether thereCanOnlyBeOne with these arguments keeps `a`.
    static bool isOneTheOnlyOne(const QZResource* a, const QZResource* b, bool aYields, bool bYields);
    // Both empty, or the same stored row; two records without a row id are the same only when their hashes are.
    static bool isSameResource(const std::shared_ptr<const QZResource>& a, const std::shared_ptr<const QZResource>& b);

    void setIsSystemInitiatedUpdate(bool value) { systemInitiatedUpdate_ = value; }
    bool getIsSystemInitiatedUpdate() const { return systemInitiatedUpdate_; }
    // The record's own shared pointer; empty when it is not shared-owned.
    std::shared_ptr<QZResource> getShared();

private:
    bool systemInitiatedUpdate_ = false;
};
