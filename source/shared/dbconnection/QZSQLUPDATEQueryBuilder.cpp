// QZSQLUPDATEQueryBuilder: UPDATE text assembly.
#include "QZSQLUPDATEQueryBuilder.h"

QZSQLUPDATEQueryBuilder::QZSQLUPDATEQueryBuilder(const std::string& table, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache), statement("UPDATE " + table + " SET ") {}

void QZSQLUPDATEQueryBuilder::addColumn(const std::string& column, const std::string& valueText) {
    if (!firstColumn)
        statement += ",";
    firstColumn = false;
    statement += column + "=" + valueText;
}

void QZSQLUPDATEQueryBuilder::addWhereAND(const std::string& text) {
    where += (where.empty() ? "" : " AND ") + text;
}

std::string QZSQLUPDATEQueryBuilder::buildQuery() {
    if (!statement.empty() && !where.empty())
        statement += " WHERE " + where;
    where.clear();
    return std::move(statement);
}
