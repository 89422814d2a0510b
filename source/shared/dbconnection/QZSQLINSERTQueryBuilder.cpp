// QZSQLINSERTQueryBuilder: INSERT text assembly.
#include "QZSQLINSERTQueryBuilder.h"

QZSQLINSERTQueryBuilder::QZSQLINSERTQueryBuilder(const std::string& table, bool orReplace, bool doNotCache)
    : QZSQLQueryBuilder(doNotCache), statement((orReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + table + "(") {}

void QZSQLINSERTQueryBuilder::addColumn(const std::string& column, const std::string& valueText) {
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
        statement += values + ")";
    values.clear();
    return std::move(statement);
}
