// QZPersistableObject: the base of every record the catalog stores. Carries its catalog, the set of fields changed
// since it was read or written, its revision stamp, the members of its serialised form that this version does not
// know (kept as extension data and written back), and the pre-upsert window that tells the upsert whether a hook
// changed a replicated field. Serialises itself to binary JSON through its kind's field tables.
// A record is changed by one thread at a time; other threads work on clones.
#pragma once

#include "FieldMappingsBySqlColumn.h"
#include "QZBJsonLazyBuffer.h"
#include "QZBJsonRWBase.h"
#include "QZDBError.h"
#include "QZObject.h"
#include "QZPersistableObjectTypeEntry.h"
#include "QZTRev.h"
#include "SourceLocation.h"

#include <bitset>
#include <cstdint>
#include <string>

class QZCatalog;
struct QZUpsertData;

// The extension data of a record: binary JSON elements with their keys, allocated on first write.
using QZExtensionData = QZBJsonRWBase<QZBJsonLazyBuffer>;

class QZPersistableObject : public QZObject {
public:
    // The entry that stands for no kind (entry 0).
    static const QZPersistableObjectTypeEntry* const NoType;

    // A record of `catalog` (not owned) with no flags, no modified bits, an empty revision and no extension data.
    explicit QZPersistableObject(QZCatalog* catalog) : catalog_(catalog) {}
    // Copies every field of the record; the object's own shared self reference is not copied.
    QZPersistableObject(const QZPersistableObject& other);
    QZPersistableObject& operator=(const QZPersistableObject& other);
    ~QZPersistableObject() override = default;

    QZCatalog* getCatalog() const { return catalog_; }

    // Called by the catalog's upsert of records that are not resources before the row is written; an error aborts
    // that upsert. Base: no error.
    virtual QZDBError onUpsert(bool replicated, bool isNew, const QZPersistableObject* previous, QZDeviceId device);
    // The kind's entry in the kind table.
    virtual const QZPersistableObjectTypeEntry* getType() const = 0;
    // The kind's three field tables: every field by column name; indexed by sid; the fields without a sid under
    // keys from 1000 (logging only).
    virtual FieldMappingsBySqlColumn getFieldMappingsBySqlColumnName() const = 0;
    virtual FieldMappings getFieldMappingsBySid() const = 0;
    virtual FieldMappings getFieldMappingsBySidForLogging() const = 0;
    virtual bool isReplicated() const { return true; }

    // Writes the record's members into the object the caller has opened: key 0 the revision (null when empty),
    // then the extension data verbatim, then every field that differs from its default by sid; local-only fields
    // and the logging keys only with SerializeFull. Calls preSerialize first.
    virtual void serializeToJSON(QZRecordBJsonWriter& writer, SerializationFlags flags);
    // Reads the members of the object at `it` (bounded by `end`): key 0 the revision, key 100 skipped, known sids
    // into their fields, every other member into the extension data. Every field that the form can carry is first
    // reset to its default, so a reused record keeps no stale values. Ends with postDeSerialize. Malformed bytes
    // are reported by the checked iterator and reading stops there. Returns true.
    virtual bool deSerializeFromJSON(QZBJsonCheckedIterator& it, QZBJsonCheckedIterator end, SerializationFlags flags);
    // Brings derived fields up to date before serialisation; base: nothing.
    virtual void preSerialize(SerializationFlags flags) {}
    // After reading: with SerializeReplicated all modified bits are set, otherwise all are cleared. The catalog
    // loads a row's extension data itself (setMarshalExtensionData).
    virtual void postDeSerialize(SerializationFlags flags);
    // The record's bucket; records that are not resources are all in bucket 0.
    virtual uint16_t getBucket() const { return 0; }
    // Prepares derived state before the record enters shared caches; base: nothing.
    virtual void prepareForSharedAccess() {}
    // Assigns the record's identity at the start of an upsert; base: nothing.
    virtual void assignIdentifier(bool replicated) {}
    // The record's row id; setId returns whether it changed.
    virtual bool setId(uint32_t id) = 0;
    virtual uint32_t getId() const = 0;
    // The row id in decimal.
    virtual std::string getTracingIdentifier() const;
    // A hash holding the row id in its first four bytes (least significant first), zeros after; set when nonzero.
    virtual QZHash getHashIdentifier() const;
    // The inverse: sets the row id from the first four bytes of `hash`.
    virtual void setHashIdentifier(const QZHash& hash);
    virtual bool isResource() const { return false; }
    virtual void setStolenDuringUpsert(const QZUpsertData& data, bool stolen) { stolenDuringUpsert_ = stolen; }
    // Hands the record to the catalog's object upsert. A record that is not persistable writes nothing and returns
    // UnknownError. `stolenOut` and `flag4` are not used by records that are not resources.
    virtual QZDBError persistToDB(const SourceLocation& location, bool replicated, bool* stolenOut, bool flag4,
                                  QZDeviceId device, bool flag6);
    // Whether change events of this record carry it as re-read after the write; base false.
    virtual bool eventsRequireLatest() const { return false; }

    const QZTRev& getMarshalTRev() const { return marshalTRev_; }
    void setMarshalTRev(const QZTRev& revision) { marshalTRev_ = revision; }
    QZExtensionData& getMarshalExtensionData() { return marshalExtensionData_; }
    const QZExtensionData& getMarshalExtensionData() const { return marshalExtensionData_; }
    // Exchanges the extension data with `data`.
    void setMarshalExtensionData(QZExtensionData&& data) { std::swap(marshalExtensionData_, data); }

    // The JSON text of the record's full serialisation, for the console (SerializeForDisplay: secrets masked).
    std::string toJsonString();
    // The members of the record's full serialisation, without an enclosing object.
    QZRecordBJsonWriter toBJson();

    // The kind-table entry of `code`; codes beyond the table give the unknown-resource kind (8). Never null.
    static const QZPersistableObjectTypeEntry* getTypeFromKindCode(QZKindCode code);

    // The pre-upsert window: opened by the upsert before the kind's preUpsert hook, closed after it.
    void beginPreUpsert(bool replicated);
    void endPreUpsert();
    // Called by setters of replicated fields: inside the window, marks it modified; outside, nothing.
    void onReplicatedFieldModified();
    bool modifiedDuringPreUpsert() const { return preUpsertModified_; }
    bool isInPreUpsert() const { return inPreUpsert_; }
    bool getPreUpsertReplicated() const { return preUpsertReplicated_; }

    const std::bitset<128>& getModifiedFields() const { return modifiedFields; }
    void setModifiedFields(const std::bitset<128>& bits) { modifiedFields = bits; }
    // Sets the bit of field `index`; nothing for a negative index.
    void markFieldModified(int32_t index) {
        if (index >= 0)
            modifiedFields.set(static_cast<size_t>(index));
    }
    bool isFieldModified(int32_t index) const { return index >= 0 && modifiedFields.test(static_cast<size_t>(index)); }

    bool getStolenDuringUpsert() const { return stolenDuringUpsert_; }
    bool getForceSteal() const { return forceSteal_; }
    void setForceSteal(bool force) { forceSteal_ = force; }
    bool getNotPersistable() const { return notPersistable_; }
    void setNotPersistable(bool notPersistable) { notPersistable_ = notPersistable; }
    const std::string& getStealReason() const { return stealReason_; }
    void setStealReason(std::string reason) { stealReason_ = std::move(reason); }

protected:
    // One bit per field index: the field differs from the stored row.
    std::bitset<128> modifiedFields;

private:
    QZCatalog* catalog_;
    bool stolenDuringUpsert_ = false;
    bool forceSteal_ = false;
    bool notPersistable_ = false;
    std::string stealReason_;
    bool inPreUpsert_ = false;
    bool preUpsertReplicated_ = false;
    bool preUpsertModified_ = false;
    QZTRev marshalTRev_;
    QZExtensionData marshalExtensionData_;
};
