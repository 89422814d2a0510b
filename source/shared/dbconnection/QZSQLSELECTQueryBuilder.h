// QZSQLSELECTQueryBuilder: a SELECT statement assembled from its clauses; the text is rebuilt on every call, so
// the builder can be run more than once.
#pragma once

#include "QZSQLQueryBuilder.h"

#include <functional>
#include <string>
#include <vector>

class QZSQLSELECTQueryBuilder : public QZSQLQueryBuilder {
public:
    struct QueryParams {
        std::string selectHead;
        std::string joins;
        std::string whereAnd;
        std::string whereOrLast;
        std::string having;
        std::string groupBy;
        std::string orderBy;
        uint32_t rowLimit = 0;
    };

    // "SELECT columns FROM table"; selectsWholeRows when the columns are "*" or begin with "OBJ.*".
    QZSQLSELECTQueryBuilder(const std::string& columns, const std::string& table, bool doNotCache,
                            bool addOrderColumnsToSelect);
    // Runs the destruct actions in registration order.
    ~QZSQLSELECTQueryBuilder() override;

    void resetColTable(const std::string& columns, const std::string& table);
    // Adds `column` to the column list unless it equals one of the list's blank- or comma-separated pieces.
    void addSelectColumn(std::string column);
    void addJoin(const std::string& text);
    // Conditions are chained as written; callers bracket compound conditions.
    void addWhereAND(const std::string& text);
    void addWhereOR(const std::string& text);
    void addWhereORLast(const std::string& text);
    void addGroupBy(const std::string& term);
    void addHavingAND(const std::string& text);
    void addOrdering(const std::string& term, bool ascending);
    void clearOrdering() { params.orderBy.clear(); }
    // Appends " indexed by " + index to the table; an empty index changes nothing.
    void addIndexedBy(const std::string& index);
    void setRowLimit(unsigned int limit) { params.rowLimit = limit; }
    // Wraps the statement as SELECT COUNT(*) (or COUNT(DISTINCT column)) FROM (...), without its ordering.
    void setCountOnly(bool countOnly, std::string distinctColumn);
    void addDestructAction(std::function<void()> action) { destructActions.push_back(std::move(action)); }

    std::string buildQuery() override;
    std::string getDebugQuery() override { return buildQuery(); }
    // selectHead + " " + joins.
    std::string getDebugQueryStart() const { return params.selectHead + " " + params.joins; }

private:
    std::vector<std::function<void()>> destructActions;
    bool addOrderColumnsToSelect;
    std::string columns;
    std::string table;
    bool countOnly = false;
    std::string countDistinctColumn;
    QueryParams params;
};
