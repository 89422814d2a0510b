// QZSQLINSERTQueryBuilder: INSERT [OR REPLACE] INTO table(c1,c2) VALUES (?1,?2), produced once.
#pragma once

#include "QZSQLQueryBuilder.h"

#include <boost/container/small_vector.hpp>

#include <string_view>

class QZSQLINSERTQueryBuilder : public QZSQLQueryBuilder {
public:
    QZSQLINSERTQueryBuilder(const std::string& table, bool orReplace, bool doNotCache);
    // Adds a column and the text of its value (normally a placeholder from bind).
    void addColumn(std::string_view column, std::string_view valueText);
    // The statement; hands the text over, so a second call gives an empty text.
    std::string buildQuery() override;

private:
    std::string statement;
    // The value texts, held inside the builder while short.
    boost::container::small_vector<char, 64> values;
    bool firstColumn = true;
};
