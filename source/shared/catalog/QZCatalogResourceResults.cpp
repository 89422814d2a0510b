// The result set of a catalog search: a shared vector of row ids and kinds, a count of its own, and a lookup that
// resumes where it last found.
#include "QZCatalogResourceResults.h"

#include "QZCatalog.h"
#include "QZDBResult.h"
#include "QZResource.h"

#include <algorithm>
#include <utility>

QZCatalogResourceResults::QZCatalogResourceResults(QZCatalog* catalog)
    : rows(std::make_shared<std::vector<QZCatalogCursorResult>>()), catalog(catalog) {}

QZCatalogResourceResults::QZCatalogResourceResults(QZCatalog* catalog, const std::vector<QZCatalogCursorResult>& rows)
    : rows(std::make_shared<std::vector<QZCatalogCursorResult>>(rows)), count(rows.size()), catalog(catalog) {}

QZCatalogResourceResults::QZCatalogResourceResults(QZCatalogResourceResults&& other) noexcept
    : rows(std::move(other.rows)), count(std::exchange(other.count, 0)),
      lastFoundIndex(std::exchange(other.lastFoundIndex, 0)), lastDirection(std::exchange(other.lastDirection, 0)),
      catalog(std::exchange(other.catalog, nullptr)) {}

QZCatalogResourceResults& QZCatalogResourceResults::operator=(QZCatalogResourceResults&& other) noexcept {
    if (this != &other) {
        rows = std::move(other.rows);
        count = std::exchange(other.count, 0);
        lastFoundIndex = std::exchange(other.lastFoundIndex, 0);
        lastDirection = std::exchange(other.lastDirection, 0);
        catalog = std::exchange(other.catalog, nullptr);
    }
    return *this;
}

void QZCatalogResourceResults::clear() {
    rows = std::make_shared<std::vector<QZCatalogCursorResult>>();
    count = 0;
    resetSearch();
}

uint32_t QZCatalogResourceResults::getIDAtIndex(size_t i) const {
    return rows->at(i).id;
}

std::shared_ptr<QZResource> QZCatalogResourceResults::getAtIndex(int i) const {
    if (i < 0 || static_cast<uint64_t>(i) >= count || !catalog)
        return nullptr;
    const QZCatalogCursorResult& row = rows->at(static_cast<size_t>(i));
    return catalog->getResourceByID(row.typeEntry, row.id);
}

int64_t QZCatalogResourceResults::find(uint32_t id) const {
    const std::vector<QZCatalogCursorResult>& all = *rows;
    const int64_t size = static_cast<int64_t>(count);
    const int64_t start = lastFoundIndex == -1 ? 0 : lastFoundIndex;
    auto hit = [&](int64_t position) { return all.at(static_cast<size_t>(position)).id == id; };

    int64_t found = -1;
    if (lastDirection > 0) {
        for (int64_t p = start; p < size && found < 0; ++p)
            if (hit(p))
                found = p;
        for (int64_t p = 0; p < start && found < 0; ++p)
            if (hit(p))
                found = p;
    } else if (size > 0) {
        for (int64_t p = start; p >= 0 && found < 0; --p)
            if (hit(p))
                found = p;
        for (int64_t p = size - 1; p > start && found < 0; --p)
            if (hit(p))
                found = p;
    }
    if (found < 0)
        return -1;
    // Compared unsigned: after a reset (-1) every hit counts as a move backwards.
    lastDirection = static_cast<uint64_t>(found) < static_cast<uint64_t>(lastFoundIndex) ? -1 : 1;
    lastFoundIndex = found;
    return found;
}

bool QZCatalogResourceResults::remove(uint32_t id) {
    resetSearch();
    const int64_t position = find(id);
    if (position < 0)
        return false;
    rows->erase(rows->begin() + position);
    --count;
    return true;
}

bool QZCatalogResourceResults::remove(const std::shared_ptr<QZResource>& resource) {
    return resource && remove(resource->getId());
}

void QZCatalogResourceResults::append(const QZCatalogResourceResults* other) {
    count += other->count;
    reserveFor(rows->size() + other->rows->size());
    // A copy of this result set shares the vector: copy the rows out first, the vector being about to grow.
    if (other->rows == rows) {
        const std::vector<QZCatalogCursorResult> added = *other->rows;
        rows->insert(rows->end(), added.begin(), added.end());
    } else {
        rows->insert(rows->end(), other->rows->begin(), other->rows->end());
    }
}

void QZCatalogResourceResults::swap(int i, int j) {
    std::swap(rows->at(static_cast<size_t>(i)), rows->at(static_cast<size_t>(j)));
}

QZDBError QZCatalogResourceResults::appendFromResult(std::shared_ptr<QZDBResult>& result,
                                                     const QZPersistableObjectTypeEntry* type) {
    if (!result)
        return QZDBError::NoError;
    QZDBError error;
    while ((error = result->fetchNextRow()) == QZDBError::NoError) {
        rows->push_back({result->fetchUInt(0), type});
        ++count;
    }
    return error == QZDBError::NoMoreRows ? QZDBError::NoError : error;
}

void QZCatalogResourceResults::appendFromVectorIDs(const std::vector<uint32_t>& ids,
                                                   const QZPersistableObjectTypeEntry* type) {
    appendMapped(ids, [type](uint32_t id) { return QZCatalogCursorResult{id, type}; });
}

void QZCatalogResourceResults::appendResourceById(uint32_t id, const QZPersistableObjectTypeEntry* type) {
    rows->push_back({id, type});
    ++count;
}

void QZCatalogResourceResults::insertResourceById(uint32_t beforeId, uint32_t id,
                                                  const QZPersistableObjectTypeEntry* type) {
    if (!rows->empty() && beforeId != 0) {
        if (const int64_t position = find(beforeId); position >= 0) {
            rows->insert(rows->begin() + position, QZCatalogCursorResult{id, type});
            ++count;
            return;
        }
    }
    appendResourceById(id, type);
}

void QZCatalogResourceResults::resetSearch() const {
    lastFoundIndex = -1;
    lastDirection = 1;
}

void QZCatalogResourceResults::reserveFor(size_t size) {
    if (size > rows->capacity())
        rows->reserve(std::max(size, rows->capacity() * 2));
}
