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

    // The mapping whose column is exactly `column` (binary search in byte order), else end().
    iterator find(const std::string& column) const {
        const iterator it = std::lower_bound(begin(), end(), column, [](const FieldMapping& m, const std::string& c) {
            return m.getSqlColumnName() < c;
        });
        return it != end() && it->getSqlColumnName() == column ? it : end();
    }
};
