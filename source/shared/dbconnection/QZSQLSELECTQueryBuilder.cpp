// QZSQLSELECTQueryBuilder: clause collection and SELECT text assembly.
#include "QZSQLSELECTQueryBuilder.h"

#include <sstream>

QZSQLSELECTQueryBuilder::QZSQLSELECTQueryBuilder(const std::string& columns, const std::string& table, bool doNotCache,
                                                 bool addOrderColumnsToSelect)
    : QZSQLQueryBuilder(doNotCache), addOrderColumnsToSelect(addOrderColumnsToSelect), columns(columns), table(table) {
    resetColTable(columns, table);
    selectsWholeRows = columns == "*" || columns.compare(0, 5, "OBJ.*") == 0;
}

QZSQLSELECTQueryBuilder::~QZSQLSELECTQueryBuilder() {
    for (const std::function<void()>& action : destructActions)
        if (action)
            action();
}

void QZSQLSELECTQueryBuilder::resetColTable(const std::string& newColumns, const std::string& newTable) {
    columns = newColumns;
    table = newTable;
    params.selectHead.clear();
    params.selectHead.reserve(columns.size() + table.size() + 13);
    params.selectHead.append("SELECT ").append(columns).append(" FROM ").append(table);
}

void QZSQLSELECTQueryBuilder::addSelectColumn(std::string column) {
    std::istringstream words(columns);
    std::string word;
    while (words >> word) {
        std::istringstream pieces(word);
        std::string piece;
        while (std::getline(pieces, piece, ','))
            if (piece == column)
                return;
    }
    std::string newColumns = columns.empty() ? column : columns + ", " + column;
    resetColTable(newColumns, table);
}

void QZSQLSELECTQueryBuilder::addJoin(const std::string& text) {
    params.joins += " " + text;
}

void QZSQLSELECTQueryBuilder::addWhereAND(const std::string& text) {
    params.whereAnd.append(params.whereAnd.empty() ? "" : " AND ").append(text);
}

void QZSQLSELECTQueryBuilder::addWhereOR(const std::string& text) {
    params.whereAnd.append(params.whereAnd.empty() ? "" : " OR ").append(text);
}

void QZSQLSELECTQueryBuilder::addWhereORLast(const std::string& text) {
    params.whereOrLast.append(params.whereOrLast.empty() ? "" : " OR ").append(text);
}

void QZSQLSELECTQueryBuilder::addGroupBy(const std::string& term) {
    params.groupBy += (params.groupBy.empty() ? " GROUP BY " : ",") + term;
}

void QZSQLSELECTQueryBuilder::addHavingAND(const std::string& text) {
    params.having += (params.having.empty() ? " HAVING " : " AND ") + text;
}

void QZSQLSELECTQueryBuilder::addOrdering(const std::string& term, bool ascending) {
    params.orderBy += (params.orderBy.empty() ? " ORDER BY " : ",") + term;
    if (!ascending)
        params.orderBy += " DESC";
    if (addOrderColumnsToSelect)
        addSelectColumn(term);
}

void QZSQLSELECTQueryBuilder::addIndexedBy(const std::string& index) {
    if (index.empty())
        return;
    params.selectHead += " indexed by " + index;
    table += " indexed by " + index;
}

void QZSQLSELECTQueryBuilder::setCountOnly(bool flag, std::string distinctColumn) {
    countOnly = flag;
    countDistinctColumn = std::move(distinctColumn);
}

std::string QZSQLSELECTQueryBuilder::buildQuery() {
    std::string text;
    text.reserve(params.selectHead.size() + params.joins.size() + params.whereAnd.size() + params.whereOrLast.size() +
                 params.groupBy.size() + params.having.size() + params.orderBy.size() + countDistinctColumn.size() +
                 64);
    if (countOnly) {
        if (countDistinctColumn.empty())
            text.append("SELECT COUNT(*) FROM (");
        else
            text.append("SELECT COUNT(DISTINCT ").append(countDistinctColumn).append(") FROM (");
    }
    text.append(params.selectHead).append(params.joins);
    if (!params.whereAnd.empty()) {
        text.append(" WHERE ").append(params.whereAnd);
        if (!params.whereOrLast.empty())
            text.append(" OR ").append(params.whereOrLast);
    } else if (!params.whereOrLast.empty()) {
        text.append(" WHERE ").append(params.whereOrLast);
    }
    text.append(params.groupBy).append(params.having);
    if (!countOnly)
        text.append(params.orderBy);
    if (params.rowLimit != 0)
        text.append(" LIMIT ").append(std::to_string(params.rowLimit));
    if (countOnly)
        text.append(")");
    return text;
}
