// QZSQLQueryBuilder: base of the statement builders. Collects the values bound to one statement and hands out
// their numbered placeholders (?1, ?2, ...), so that no value is ever written into the SQL text.
#pragma once

#include "QZDBError.h"
#include "QZSQLCollectionTable.h"
#include "QZSQLVariant.h"

#include <boost/container/small_vector.hpp>
#include <pplx/pplxtasks.h>

#include <string>
#include <vector>

class QZSQLQueryBuilder {
public:
    // The bound values in placeholder order; the first few are held inside the builder.
    using Bindings = boost::container::small_vector<QZSQLVariant, 4>;
    // The most placeholders of one statement (the connection raises the engine's limit to it).
    static constexpr size_t kMaxPlaceholders = 32767;

    explicit QZSQLQueryBuilder(bool doNotCache);
    virtual ~QZSQLQueryBuilder() = default;
    QZSQLQueryBuilder(const QZSQLQueryBuilder&) = delete;
    QZSQLQueryBuilder& operator=(const QZSQLQueryBuilder&) = delete;

    // The statement text. INSERT, UPDATE and DELETE builders hand their text over once.
    virtual std::string buildQuery() = 0;
    // A text for logs; empty unless a builder overrides it.
    virtual std::string getDebugQuery() { return {}; }

    // Binds `value` and returns its placeholder. Past the placeholder limit nothing is bound, the builder is
    // marked failed (bindError) and "NULL" comes back.
    template <class T> std::string bind(const T& value) { return bindVariant(QZSQLVariant::of(value)); }
    std::string bindVariant(QZSQLVariant value);

    // A complete condition saying that `column` is one of the collection's values (`in`) or none of them.
    // Up to maxDirectInListSize elements: "1=0" / "1=1" when empty, column=?n / column!=?n for one, else
    // column IN (?a,?b,...) / NOT IN; larger collections bind the collection's address once and read it through
    // its set-valued table: column IN (SELECT value FROM <table>(?n)). The collection must outlive the run.
    template <class C> std::string bindCollection(const std::string& column, bool in, const C& collection) {
        if (collection.size() > static_cast<uint64_t>(static_cast<int64_t>(maxDirectInListSize)) &&
            maxDirectInListSize >= 0) {
            const char* table = QZSQLCollectionTable<C>::name;
            std::string placeholder = bindVariant(QZSQLVariant::pointer(&collection, table));
            return column + (in ? " IN (SELECT value FROM " : " NOT IN (SELECT value FROM ") + table + "(" +
                   placeholder + "))";
        }
        std::vector<std::string> placeholders;
        placeholders.reserve(collection.size());
        for (const auto& element : collection)
            placeholders.push_back(bind(element));
        return inlineCondition(column, in, placeholders);
    }

    void setCancellationToken(pplx::cancellation_token token) { cancellationToken = std::move(token); }
    pplx::cancellation_token getCancellationToken() const { return cancellationToken; }

    // InvalidQuery once a value was refused past the placeholder limit; the connection then runs nothing.
    QZDBError bindError() const { return bindError_; }

    pplx::cancellation_token cancellationToken = pplx::cancellation_token::none();
    int32_t maxDirectInListSize;
    Bindings bindings;
    bool doNotCache;
    bool reportErrors = true;
    bool selectsWholeRows = false;

private:
    std::string inlineCondition(const std::string& column, bool in, const std::vector<std::string>& placeholders);

    QZDBError bindError_ = QZDBError::NoError;
};
