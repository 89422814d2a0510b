// Test support for the record searchers: a golden table runner (filters in, SQL text and bound values out) and a
// catalog over the real schema to run their queries on.
#pragma once

#include "QZCatalogSchema.h"
#include "QZCatalogSearcher.h"
#include "QZDBResult.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QZSearcherTest {

// A hash whose first byte is `first`, and its SQL literal.
inline QZHash hashOf(uint8_t first) {
    uint8_t bytes[20] = {first, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return QZHash(bytes);
}
inline std::string literal(uint8_t first) {
    return hashOf(first).toSQLString();
}

template <class S> struct Case {
    const char* name;
    std::function<void(S&)> fill;
    // The statement after "SELECT OBJ.Id AS Id FROM <table> AS OBJ ".
    std::string sql;
    // The bound values as SQL literals.
    std::vector<std::string> values;
};

// Builds each case's query on a fresh searcher of type S with `catalog` and compares text and values.
template <class S> void expectGolden(const std::vector<Case<S>>& cases, QZCatalog* catalog = nullptr) {
    for (const Case<S>& c : cases) {
        S searcher(QZ_SOURCE_LOCATION);
        c.fill(searcher);
        QZSQLSELECTQueryBuilder builder("OBJ.Id AS Id", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, catalog);
        std::string sql = builder.buildQuery();
        const std::string head = "SELECT OBJ.Id AS Id FROM " + searcher.getTypeName();
        EXPECT_EQ(sql.rfind(head, 0), 0u) << c.name << ": " << sql;
        sql.erase(0, head.size());
        std::vector<std::string> values;
        for (const QZSQLVariant& value : builder.bindings)
            values.push_back(value.toString());
        EXPECT_EQ(sql, c.sql) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
    }
}

// A catalog over the real schema in a temporary file.
class SchemaCatalog : public QZTest::DatabaseCatalog {
public:
    SchemaCatalog() : QZTest::DatabaseCatalog(true) {
        EXPECT_EQ(QZCatalogSchema::loadSchema(pool, false), QZDBError::NoError);
    }
    // Runs program-written statements (the fixture rows).
    void exec(const std::string& sql) {
        auto connection = pool.get();
        ASSERT_TRUE(connection);
        ASSERT_EQ(connection->runSeriesOfNonQueries(sql), QZDBError::NoError) << sql;
    }
    // Column 0 of every row of the searcher's query selecting `column`, in row order; a failing query fails the
    // test.
    template <class T = uint32_t>
    std::vector<T> run(QZCatalogSearcher& searcher, const std::string& column = "OBJ.Id") {
        auto connection = pool.get();
        EXPECT_TRUE(connection);
        QZSQLSELECTQueryBuilder builder(column, searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, this);
        std::shared_ptr<QZDBResult> result;
        std::vector<T> rows;
        const QZDBError error = connection->query(builder, result, false);
        EXPECT_EQ(error, QZDBError::NoError) << builder.buildQuery();
        while (error == QZDBError::NoError && result->fetchNextRow() == QZDBError::NoError) {
            if constexpr (std::is_same_v<T, QZHash>)
                rows.push_back(result->fetchHash(0));
            else
                rows.push_back(result->fetchUInt(0));
        }
        return rows;
    }
};

} // namespace QZSearcherTest
