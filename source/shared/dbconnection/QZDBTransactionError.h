// QZDBTransactionError: thrown when a transaction or transaction scope cannot get the thread's connection.
#pragma once

#include "QZDBError.h"

#include <stdexcept>
#include <string>

class QZDBTransactionError : public std::runtime_error {
public:
    explicit QZDBTransactionError(QZDBError error)
        : std::runtime_error("No database connection: error " + std::to_string(static_cast<int32_t>(error))),
          error(error) {}
    const QZDBError error;
};
