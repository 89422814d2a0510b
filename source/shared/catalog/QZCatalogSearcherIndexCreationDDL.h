// QZCatalogSearcherIndexCreationDDL: one dynamic index statement made from a searcher's index hints.
#pragma once

#include <string>

struct QZCatalogSearcherIndexCreationDDL {
    std::string table;
    // "dynidx_" + 40 lower-case hexadecimal digits.
    std::string indexName;
    // "CREATE INDEX IF NOT EXISTS " + indexName + " on " + table + "(columns)" [+ " where ..."] + ";".
    std::string statement;

    friend bool operator==(const QZCatalogSearcherIndexCreationDDL&,
                           const QZCatalogSearcherIndexCreationDDL&) = default;
};
