// QZBindFieldBase: the query name of a field.
#include "QZBindFieldBase.h"

std::string QZBindFieldBase::getFieldQueryName() const {
    if (!fieldName_)
        return std::string();
    return isSqlExpression_ ? std::string(fieldName_) : "OBJ." + std::string(fieldName_);
}
