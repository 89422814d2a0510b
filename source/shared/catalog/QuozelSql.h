// QuozelSql: the text of the catalog database schema, version "5,576": each constant is a series of statements
// separated by semicolons, run in one pass. The declared column types, names and orders are the file format.
#pragma once

namespace QuozelSql {

// The 31 record tables, with the unique index ResourceIdIndex on Resource (Id).
extern const char* const createPersistableObjectTables;
// The six keyword tables (FTS4, FTS5 with the tokenizer "keyword_tokenizer", and their vocabulary tables); only in
// catalogs that are not transfer catalogs.
extern const char* const createNonUSBTables;
// The 16 simple tables.
extern const char* const createSimpleTables;
// The rows a new catalog starts with: Sequences, the configuration value "DBSchemaVersion" = "5,576" and the 55
// ResourceKinds rows.
extern const char* const insertInitialData;
// The 43 indexes of every catalog.
extern const char* const createCommonIndexes;
// The 12 indexes of catalogs that are not transfer catalogs.
extern const char* const createNonUSBIndexes;
// The 18 views of the Link table, one per link kind, each dropped and created again.
extern const char* const dropAndCreateViews;
// DROP TABLE IF EXISTS for each record table.
extern const char* const dropPersistableObjectTables;
// DROP TABLE IF EXISTS for each simple table and for MediaKeywords, MediaKeywords5, MediaKeywords5_row and
// OCRKeywords_terms.
extern const char* const dropSimpleTables;
// DROP INDEX IF EXISTS for 44 of the indexes.
extern const char* const dropIndexes;
// The debug views dirs, fdlx, fdl and nodes, each dropped and created again.
extern const char* const debugViews;

} // namespace QuozelSql
