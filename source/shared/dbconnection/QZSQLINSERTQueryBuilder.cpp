// QZSQLINSERTQueryBuilder: INSERT text assembly.
#include "QZSQLINSERTQueryBuilder.h"

QZSQLINSERTQueryBuilder::QZSQLINSERTQueryBuilder(const std::string& table, bool orReplace, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache) {
    statement.reserve(table.size() + 96);
    statement.append(orReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ").append(table).append("(");
}

void QZSQLINSERTQueryBuilder::addColumn(std::string_view column, std::string_view valueText) {
    if (!firstColumn) {
        statement += ",";
        values.push_back(',');
    }
    firstColumn = false;
    statement += column;
    values.insert(values.end(), valueText.begin(), valueText.end());
}

std::string QZSQLINSERTQueryBuilder::buildQuery() {
    if (!statement.empty())
        statement.append(") VALUES (").append(values.data(), values.size()).append(")");
    values.clear();
    return std::move(statement);
}
