// FieldMappingsBySqlColumn: a record kind's field mappings sorted by SQL column name (byte order), with lookup by
// name. FieldMappings: any of a kind's field tables, as a count and its first mapping.
#pragma once

#include "FieldMapping.h"

#include <algorithm>
#include <span>
#include <string>

using FieldMappings = std::span<const FieldMapping>;

class FieldMappingsBySqlColumn : public FieldMappings {
public:
    using FieldMappings::FieldMappings;
    FieldMappingsBySqlColumn(FieldMappings mappings) : FieldMappings(mappings) {}

    // The mapping whose column is exactly `column` (binary search in byte order), else the end position.
    const FieldMapping* find(const std::string& column) const {
        const FieldMapping* first = data();
        const FieldMapping* last = data() + size();
        const FieldMapping* it = std::lower_bound(
            first, last, column, [](const FieldMapping& m, const std::string& c) { return m.getSqlColumnName() < c; });
        return it != last && it->getSqlColumnName() == column ? it : last;
    }
    // The position after the last mapping.
    const FieldMapping* endPosition() const { return data() + size(); }
};
