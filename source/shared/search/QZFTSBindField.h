// QZFTSBindField: a text field matched by full-text search: the full-text table, the table used for exact
// searches, the column matched (the table's own name for every column) and the binder offset of the row-id
// field that receives the ids the full-text search finds.
#pragma once

#include "QZBindField.h"
#include "QZString.h"

#include <cstdint>

class QZFTSBindField : public QZBindField<QZString> {
public:
    // The names must outlive the field (literals).
    void setFullText(const char* table, const char* exactTable, const char* column, int64_t idFieldOffset) {
        table_ = table;
        exactTable_ = exactTable;
        column_ = column;
        idFieldOffset_ = idFieldOffset;
    }
    const char* getTable() const { return table_; }
    const char* getExactTable() const { return exactTable_; }
    const char* getColumn() const { return column_; }
    int64_t getIdFieldOffset() const { return idFieldOffset_; }

private:
    const char* table_ = nullptr;
    const char* exactTable_ = nullptr;
    const char* column_ = nullptr;
    int64_t idFieldOffset_ = 0;
};
