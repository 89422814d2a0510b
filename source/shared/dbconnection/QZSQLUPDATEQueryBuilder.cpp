// QZSQLUPDATEQueryBuilder: UPDATE text assembly.
#include "QZSQLUPDATEQueryBuilder.h"

QZSQLUPDATEQueryBuilder::QZSQLUPDATEQueryBuilder(const std::string& table, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache), statement("UPDATE " + table + " SET ") {}

void QZSQLUPDATEQueryBuilder::addColumn(const std::string& column, const std::string& valueText) {
    if (!firstColumn)
        statement += ",";
    firstColumn = false;
    statement.append(column).append("=").append(valueText);
}

void QZSQLUPDATEQueryBuilder::addWhereAND(const std::string& text) {
    where.append(where.empty() ? "" : " AND ").append(text);
}

std::string QZSQLUPDATEQueryBuilder::buildQuery() {
    if (!statement.empty() && !where.empty())
        statement.append(" WHERE ").append(where);
    where.clear();
    return std::move(statement);
}
