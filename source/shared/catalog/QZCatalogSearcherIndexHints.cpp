// QZCatalogSearcher index hints: the columns, conditions and orderings a query records while it is built, and the
// dynamic "dynidx_" index statements made from them.
#include "QZCatalogSearcher.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether `field` is among the ordering columns; removes it there when it is.
bool takeOrderByField(std::vector<std::pair<std::string, bool>>& orderBy, const std::string& field) {
    auto it = std::find_if(orderBy.begin(), orderBy.end(), [&](const auto& entry) { return entry.first == field; });
    if (it == orderBy.end())
        return false;
    orderBy.erase(it);
    return true;
}
} // namespace

void QZCatalogSearcher::addIndexedField(std::string table, const std::string& field, int priority) {
    int32_t& stored = indexHints[std::move(table)].fields.try_emplace(field, 0).first->second;
    stored = std::max(stored, static_cast<int32_t>(priority));
}

void QZCatalogSearcher::addToIndexWhereClause(const std::string& table, const std::string& clause) {
    static const std::regex alias("[A-Z]+\\.(\\w)");
    const std::string rewritten = std::regex_replace(clause, alias, "$1");
    auto& clauses = indexHints[table].whereClauses;
    if (std::none_of(clauses.begin(), clauses.end(), [&](const auto& entry) { return entry.first == rewritten; }))
        clauses.emplace_back(rewritten, rewritten);
}

void QZCatalogSearcher::addOrderByIndexedField(const std::string& table, const std::string& field, bool ascending) {
    auto& orderBy = indexHints[table].orderByFields;
    if (std::none_of(orderBy.begin(), orderBy.end(), [&](const auto& entry) { return entry.first == field; }))
        orderBy.emplace_back(field, ascending);
}

std::vector<QZCatalogSearcherIndexCreationDDL> QZCatalogSearcher::getIndexCreationStatements() {
    std::vector<QZCatalogSearcherIndexCreationDDL> statements;
    for (auto& [table, hints] : indexHints) {
        // Lower priority first; equal priorities by lower-cased field text, descending.
        std::vector<std::pair<std::string, int32_t>> sorted(hints.fields.begin(), hints.fields.end());
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second)
                return a.second < b.second;
            return lowerCase(a.first) > lowerCase(b.first);
        });

        std::vector<std::string> columns;
        std::vector<std::pair<std::string, int32_t>> rest;
        for (const auto& entry : sorted) {
            if (entry.second <= 99) {
                takeOrderByField(hints.orderByFields, entry.first);
                columns.push_back(entry.first);
            } else {
                rest.push_back(entry);
            }
        }
        for (const auto& [field, ascending] : hints.orderByFields) {
            std::erase_if(rest, [&](const auto& entry) { return entry.first == field; });
            columns.push_back(ascending ? field : field + " desc");
        }
        for (const auto& entry : rest)
            columns.push_back(entry.first);

        std::string body = " on " + table + "(";
        for (size_t i = 0; i < columns.size(); ++i)
            body += (i ? "," : "") + columns[i];
        body += ")";
        for (size_t i = 0; i < hints.whereClauses.size(); ++i)
            body += (i ? " and " : " where ") + hints.whereClauses[i].second;
        body += ";";

        std::string name = "dynidx_" + QZHash::computedFrom(lowerCase(body)).toString(false);
        std::string statement = "CREATE INDEX IF NOT EXISTS " + name + body;
        statements.push_back({table, std::move(name), std::move(statement)});
    }
    return statements;
}
