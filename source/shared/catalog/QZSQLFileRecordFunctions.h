// QZSQLFileRecordFunctions: SQL functions over a media's stored file lists (Files, LocalFiles, ScannerFiles,
// Purgeable and the per-bucket local-file lists): their text forms for diagnosis, the file types they hold, picture
// size, format combinations and purgeable bytes, the scanner files of a schema upgrade, and the change of one field
// of one local file inside a bucket list.
#pragma once

#include "QZSQLFunctionRegistry.h"

#include <span>

class QZSQLFileRecordFunctions {
public:
    // The registrations of the file-record functions, for QZSQLFunctionRegistry::registerFunctions.
    static std::span<const QZSQLFunctionRegistry::Function> functions();
};
