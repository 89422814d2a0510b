// QZSQLDELETEQueryBuilder: DELETE FROM table WHERE ..., produced once. Without a condition every row goes.
#pragma once

#include "QZSQLQueryBuilder.h"

class QZSQLDELETEQueryBuilder : public QZSQLQueryBuilder {
public:
    QZSQLDELETEQueryBuilder(const std::string& table, bool doNotCache);
    void addWhereAND(const std::string& text);
    // The statement; hands the text over, so a second call gives an empty text.
    std::string buildQuery() override;

private:
    std::string statement;
    std::string where;
};
