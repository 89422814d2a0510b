// QZSQLDELETEQueryBuilder: DELETE text assembly.
#include "QZSQLDELETEQueryBuilder.h"

QZSQLDELETEQueryBuilder::QZSQLDELETEQueryBuilder(const std::string& table, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache), statement("DELETE FROM " + table) {}

void QZSQLDELETEQueryBuilder::addWhereAND(const std::string& text) {
    where += (where.empty() ? "" : " AND ") + text;
}

std::string QZSQLDELETEQueryBuilder::buildQuery() {
    if (!statement.empty() && !where.empty())
        statement += " WHERE " + where;
    where.clear();
    return std::move(statement);
}
