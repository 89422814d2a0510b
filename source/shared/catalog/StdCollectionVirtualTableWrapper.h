// StdCollectionVirtualTableWrapper: the read-only, eponymous SQLite table-valued function that reads a collection
// bound by address (pointer type = the module name) as one column `value`, in the collection's ascending order.
// Used as: column IN (SELECT value FROM <Module>(?n)).
#pragma once

#include "StdCollectionValueAdapter.h"

#include <sqlite3.h>

#include <new>
#include <string>

template <class C> class StdCollectionVirtualTableWrapper {
public:
    // The module record; registered once per connection under the collection's table name.
    static sqlite3_module* getVtable() {
        static sqlite3_module module = [] {
            sqlite3_module m{};
            m.xConnect = &Connect; // no xCreate: eponymous only
            m.xBestIndex = &BestIndex;
            m.xDisconnect = &Disconnect;
            m.xOpen = &Open;
            m.xClose = &Close;
            m.xFilter = &Filter;
            m.xNext = &Next;
            m.xEof = &Eof;
            m.xColumn = &Column;
            m.xRowid = &Rowid;
            return m;
        }();
        return &module;
    }

private:
    struct Table {
        sqlite3_vtab base{};
        std::string typeName;
    };
    struct Cursor {
        sqlite3_vtab_cursor base{};
        const C* collection = nullptr;
        typename C::const_iterator position{};
        bool singleRow = false;
        sqlite3_int64 row = 0; // the position's ordinal, reported as the rowid
        std::string typeName;
    };

    static int Connect(sqlite3* db, void*, int, const char* const* argv, sqlite3_vtab** out, char**) {
        std::string schema = std::string("CREATE TABLE ") + argv[0] + "_vtab(value, collection hidden)";
        if (int code = sqlite3_declare_vtab(db, schema.c_str()); code != SQLITE_OK)
            return code;
        auto* table = new (std::nothrow) Table;
        if (!table)
            return SQLITE_NOMEM;
        table->typeName = argv[0];
        *out = &table->base;
        return SQLITE_OK;
    }
    // A full scan costs 100 for 1000 rows; a value lookup (an equality on `value` next to the collection argument)
    // costs 1 for one row. Only the first usable equality on each column is taken, and the value is taken only
    // with a collection argument, so that the arguments are always numbered 1 and 2.
    static int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
        info->estimatedCost = 100.0;
        info->estimatedRows = 1000;
        info->idxNum = 0;
        int collection = -1;
        int value = -1;
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& constraint = info->aConstraint[i];
            if (!constraint.usable || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ)
                continue;
            if (constraint.iColumn == 1 && collection < 0)
                collection = i;
            else if (constraint.iColumn == 0 && value < 0)
                value = i;
        }
        if (collection >= 0) {
            info->aConstraintUsage[collection].argvIndex = 1;
            info->aConstraintUsage[collection].omit = 1;
            if (value >= 0) {
                info->aConstraintUsage[value].argvIndex = 2;
                info->aConstraintUsage[value].omit = 1;
                info->idxNum = 1;
                info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
                info->estimatedCost = 1.0;
                info->estimatedRows = 1;
            }
        }
        // Rows come in ascending order: an ORDER BY value ASC needs no sort step.
        if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == 0 && !info->aOrderBy[0].desc)
            info->orderByConsumed = 1;
        return SQLITE_OK;
    }
    static int Disconnect(sqlite3_vtab* table) {
        delete reinterpret_cast<Table*>(table);
        return SQLITE_OK;
    }
    static int Open(sqlite3_vtab* table, sqlite3_vtab_cursor** out) {
        auto* cursor = new (std::nothrow) Cursor;
        if (!cursor)
            return SQLITE_NOMEM;
        cursor->typeName = reinterpret_cast<Table*>(table)->typeName;
        *out = &cursor->base;
        return SQLITE_OK;
    }
    static int Close(sqlite3_vtab_cursor* cursor) {
        delete reinterpret_cast<Cursor*>(cursor);
        return SQLITE_OK;
    }
    static int Filter(sqlite3_vtab_cursor* base, int indexNumber, const char*, int argc, sqlite3_value** argv) {
        auto* cursor = reinterpret_cast<Cursor*>(base);
        cursor->singleRow = false;
        cursor->row = 0;
        cursor->collection =
            argc >= 1 ? static_cast<const C*>(sqlite3_value_pointer(argv[0], cursor->typeName.c_str())) : nullptr;
        if (!cursor->collection)
            return SQLITE_OK;
        if (indexNumber == 1 && argc >= 2) {
            cursor->singleRow = true;
            auto element = sqlite3_value_type(argv[1]) == SQLITE_NULL
                               ? std::nullopt
                               : StdCollectionValueAdapter::element<typename C::value_type>(argv[1]);
            cursor->position = element ? cursor->collection->find(*element) : cursor->collection->end();
        } else {
            cursor->position = cursor->collection->begin();
        }
        return SQLITE_OK;
    }
    static int Next(sqlite3_vtab_cursor* base) {
        auto* cursor = reinterpret_cast<Cursor*>(base);
        if (cursor->singleRow)
            cursor->position = cursor->collection->end();
        else
            ++cursor->position;
        ++cursor->row;
        return SQLITE_OK;
    }
    static int Eof(sqlite3_vtab_cursor* base) {
        auto* cursor = reinterpret_cast<Cursor*>(base);
        return !cursor->collection || cursor->position == cursor->collection->end();
    }
    static int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
        auto* cursor = reinterpret_cast<Cursor*>(base);
        if (column == 0)
            StdCollectionValueAdapter::result(context, *cursor->position);
        return SQLITE_OK;
    }
    static int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
        *rowid = reinterpret_cast<Cursor*>(base)->row;
        return SQLITE_OK;
    }
};
