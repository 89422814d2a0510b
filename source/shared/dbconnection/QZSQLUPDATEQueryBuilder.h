// QZSQLUPDATEQueryBuilder: UPDATE table SET c1=?1,c2=?2 WHERE ..., produced once. Without a condition every row
// is updated.
#pragma once

#include "QZSQLQueryBuilder.h"

class QZSQLUPDATEQueryBuilder : public QZSQLQueryBuilder {
public:
    QZSQLUPDATEQueryBuilder(const std::string& table, bool doNotCache);
    void addColumn(const std::string& column, const std::string& valueText);
    void addWhereAND(const std::string& text);
    // The statement; hands the text over, so a second call gives an empty text.
    std::string buildQuery() override;

private:
    std::string statement;
    std::string where;
    bool firstColumn = true;
};
