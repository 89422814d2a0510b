// QZSQLCollectionTable: the set-valued virtual table that reads a bound collection of a given container type. Its
// name is also the pointer-type name under which the collection is bound.
#pragma once

#include "QZBlob.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZString.h"
#include "QZTRev.h"
#include "vector_set.h"

#include <set>
#include <string>

template <class C> struct QZSQLCollectionTable;

#define QZ_SQL_COLLECTION_TABLE(Container, tableName)                                                                  \
    template <> struct QZSQLCollectionTable<Container> { static constexpr const char* name = tableName; }

QZ_SQL_COLLECTION_TABLE(std::set<unsigned char>, "StdSetKindCode");
QZ_SQL_COLLECTION_TABLE(std::set<QZHash>, "StdSetHashTable");
QZ_SQL_COLLECTION_TABLE(std::set<QZTRev>, "StdSetTRevTable");
QZ_SQL_COLLECTION_TABLE(std::set<QZDeviceId>, "StdSetQZDeviceIdTable");
QZ_SQL_COLLECTION_TABLE(std::set<std::string>, "StdSetStringTable");
QZ_SQL_COLLECTION_TABLE(std::set<unsigned int>, "StdSetUint32Table");
QZ_SQL_COLLECTION_TABLE(std::set<int>, "StdSetInt32Table");
QZ_SQL_COLLECTION_TABLE(vector_set<std::string>, "VectorSetStdStringTable");
QZ_SQL_COLLECTION_TABLE(vector_set<QZString>, "VectorSetQZStringTable");
QZ_SQL_COLLECTION_TABLE(vector_set<bool>, "VectorSetBoolTable");
QZ_SQL_COLLECTION_TABLE(vector_set<double>, "VectorSetDoubleTable");
QZ_SQL_COLLECTION_TABLE(vector_set<unsigned int>, "VectorSetUint32Table");
QZ_SQL_COLLECTION_TABLE(vector_set<QZHash>, "VectorSetHashTable");
QZ_SQL_COLLECTION_TABLE(vector_set<long long>, "VectorSetInt64Table");
QZ_SQL_COLLECTION_TABLE(vector_set<QZDateTime>, "VectorSetQZDateTimeTable");
QZ_SQL_COLLECTION_TABLE(vector_set<QZBlob>, "VectorSetQZBlobTable");

#undef QZ_SQL_COLLECTION_TABLE
