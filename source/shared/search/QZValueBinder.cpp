// QZValueBinder: LIKE escaping and the dispatch of a bound field to the value type it holds.
#include "QZValueBinder.h"

#include "QZBindField.h"

#include <tuple>

namespace {

template <typename T>
bool buildAs(const QZBindFieldBase& field, QZSQLSELECTQueryBuilder& builder, QZValueBinder::Result& result) {
    const auto* typed = dynamic_cast<const QZBindField<T>*>(&field);
    if (!typed)
        return false;
    result = QZValueBinder::buildQuery(typed->values, builder, field.getFieldQueryName(), typed->modifiers());
    return true;
}

} // namespace

std::string QZValueBinder::escapeLike(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char ch : text) {
        if (ch == '\\' || ch == '%' || ch == '_')
            escaped += '\\';
        escaped += ch;
    }
    return escaped;
}

QZValueBinder::Result QZValueBinder::buildFieldQuery(const QZBindFieldBase& field, QZSQLSELECTQueryBuilder& builder) {
    Result result;
    if (!field.getFieldName())
        return result;
    std::ignore = buildAs<QZString>(field, builder, result) || buildAs<long long>(field, builder, result) ||
                  buildAs<bool>(field, builder, result) || buildAs<double>(field, builder, result) ||
                  buildAs<QZHash>(field, builder, result) || buildAs<QZDateTime>(field, builder, result);
    return result;
}
