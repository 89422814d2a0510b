// QZCatalogResourceResults: the answer of a catalog search: an ordered list of rows (row id and kind), with each
// record loaded from the catalog only when a caller asks for the one at a position. Views keep one and edit it in
// place; maintenance code walks it by position.
//
// Copies share the row vector: a change made through one copy (append, remove, swap, insert) changes the vector
// that every copy reads, but only the row count of the result set it was made through. clear() gives a result set
// a vector of its own. Copies sharing a vector are not synchronised with each other; use one on its owner's thread.
#pragma once

#include "QZCatalogCursorResult.h"
#include "QZDBError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QZCatalog;
class QZDBResult;
class QZResource;

// integration: QZCatalog's search operation runs a searcher's query and fills a result set with appendFromResult.
class QZCatalogResourceResults {
public:
    // An empty result set whose records `catalog` loads (may be null: nothing is loaded then).
    explicit QZCatalogResourceResults(QZCatalog* catalog);
    // A result set over a copy of `rows`.
    QZCatalogResourceResults(QZCatalog* catalog, const std::vector<QZCatalogCursorResult>& rows);
    // Copies share the rows and take the count, the search position and the catalog.
    QZCatalogResourceResults(const QZCatalogResourceResults& other) = default;
    QZCatalogResourceResults& operator=(const QZCatalogResourceResults& other) = default;
    // A moved-from result set holds no rows vector and may only be destroyed or assigned to.
    QZCatalogResourceResults(QZCatalogResourceResults&& other) noexcept;
    QZCatalogResourceResults& operator=(QZCatalogResourceResults&& other) noexcept;
    virtual ~QZCatalogResourceResults() = default;

    // Gives this result set a new empty vector (copies made before keep the old rows); keeps the catalog.
    void clear();
    bool empty() const { return count == 0; }
    // The number of rows as this result set counts them.
    uint64_t getSize() const { return count; }
    const std::vector<QZCatalogCursorResult>& getResults() const { return *rows; }
    // The row id at position `i`; std::out_of_range beyond the vector.
    uint32_t getIDAtIndex(size_t i) const;
    // The record at position `i`, loaded from the catalog; null for a position outside [0, count), without a
    // catalog, or when the record cannot be read. std::out_of_range beyond the vector.
    std::shared_ptr<QZResource> getAtIndex(int i) const;

    // The position of the row with `id`, or -1. The search resumes where the last hit was, in the direction it
    // last moved, so that lookups of neighbouring ids walk few rows. std::out_of_range when it reaches beyond the
    // vector (a copy removed rows).
    int64_t find(uint32_t id) const;
    // Removes the row with `id` (later rows move up one); false when there is none.
    bool remove(uint32_t id);
    // remove(resource->getId()); false for a null pointer.
    bool remove(const std::shared_ptr<QZResource>& resource);
    // Appends every row of `other`'s vector; the count grows by `other`'s count.
    void append(const QZCatalogResourceResults* other);
    // Exchanges the rows at `i` and `j`; std::out_of_range beyond the vector.
    void swap(int i, int j);

    // Appends one row of kind `type` per remaining row of `result`, the id read from column 0. NoError when the
    // rows ended (or `result` is null); else the fetch's error, the rows read before it staying appended.
    QZDBError appendFromResult(std::shared_ptr<QZDBResult>& result, const QZPersistableObjectTypeEntry* type);
    // Appends one row of kind `type` per id, in order.
    void appendFromVectorIDs(const std::vector<uint32_t>& ids, const QZPersistableObjectTypeEntry* type);
    void appendResourceById(uint32_t id, const QZPersistableObjectTypeEntry* type);
    // Inserts the row before the row with `beforeId`; appends it when the vector is empty, `beforeId` is 0 or no
    // row has it.
    void insertResourceById(uint32_t beforeId, uint32_t id, const QZPersistableObjectTypeEntry* type);

protected:
    // Appends one row per element of `elements`, made by `makeRow`; the count grows by their number, and room for
    // the final count is reserved first.
    template <class Elements, class MakeRow> void appendMapped(const Elements& elements, MakeRow makeRow) {
        count += elements.size();
        reserveFor(rows->size() + elements.size());
        for (const auto& element : elements)
            rows->push_back(makeRow(element));
    }

private:
    // Forgets the last hit: the next find scans forward from row 0.
    void resetSearch() const;
    // Room for `size` rows, growing the capacity at least twofold so that a series of small appends stays linear.
    void reserveFor(size_t size);

    std::shared_ptr<std::vector<QZCatalogCursorResult>> rows;
    uint64_t count = 0;
    // The search memory of find, which a reading operation may change.
    mutable int64_t lastFoundIndex = -1;
    mutable int32_t lastDirection = 1;
    QZCatalog* catalog; // not owned
};
