// QZCatalogCursorResult: one row of a catalog search's answer: a record's row id and the kind of record it is.
#pragma once

#include <cstdint>

struct QZPersistableObjectTypeEntry;

struct QZCatalogCursorResult {
    uint32_t id = 0;                                         // Id column of the kind's table
    const QZPersistableObjectTypeEntry* typeEntry = nullptr; // not owned; kind entries live as long as the program
};
