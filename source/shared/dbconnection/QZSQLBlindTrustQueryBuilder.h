// QZSQLBlindTrustQueryBuilder: runs a statement text composed by the program itself, as written.
#pragma once

#include "QZSQLQueryBuilder.h"

class QZSQLBlindTrustQueryBuilder : public QZSQLQueryBuilder {
public:
    explicit QZSQLBlindTrustQueryBuilder(std::string text) : QZSQLQueryBuilder(false), text(std::move(text)) {}
    // The text unchanged, on every call.
    std::string buildQuery() override { return text; }

private:
    std::string text;
};
