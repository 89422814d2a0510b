// QZSQLINSERTQueryBuilder: INSERT text assembly.
#include "QZSQLINSERTQueryBuilder.h"

QZSQLINSERTQueryBuilder::QZSQLINSERTQueryBuilder(const std::string& table, bool orReplace, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache) {
    statement.reserve(table.size() + 96);
    statement.append(orReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ").append(table).append("(");
    values.reserve(48);
}

void QZSQLINSERTQueryBuilder::addColumn(std::string_view column, std::string_view valueText) {
    if (!firstColumn) {
        statement += ",";
        values += ",";
    }
    firstColumn = false;
    statement += column;
    values += valueText;
}

std::string QZSQLINSERTQueryBuilder::buildQuery() {
    if (!statement.empty())
        statement.append(values).append(")");
    values.clear();
    return std::move(statement);
}
