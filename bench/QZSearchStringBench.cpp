// Parsing 10,000 typical search strings (field terms, loose words, phrases, wildcards, dates, ranges, boolean
// operators) with the generated lexer and parser, against SQLite preparing a SELECT whose WHERE clause has the
// same terms: the parse of a search should cost no more than the preparation of the query it becomes. Also the
// parse with the visit into a binder tree.
#include "QZSearchStringParse.h"
#include "QZSearchVisitor.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kSearches = 10000;

// Each search string with an SQL condition of the same terms.
const std::vector<std::pair<std::string, std::string>>& corpus() {
    static const std::vector<std::pair<std::string, std::string>> searches = [] {
        const std::vector<std::string> words = {"beach", "Summer",  "Ann",      "Bob",  "Paris", "sunset", "dog",
                                                "cat",   "holiday", "birthday", "snow", "Italy", "garden", "wedding"};
        std::mt19937 random(11);
        auto word = [&] { return words[random() % words.size()]; };
        auto number = [&](int limit) { return std::to_string(random() % limit); };
        std::vector<std::pair<std::string, std::string>> result;
        result.reserve(kSearches);
        while (result.size() < kSearches) {
            std::string w1 = word(), w2 = word(), n = number(6), y = std::to_string(2000 + random() % 25);
            switch (result.size() % 8) {
            case 0:
                result.emplace_back(w1 + " " + w2, "Name LIKE '%" + w1 + "%' AND Name LIKE '%" + w2 + "%'");
                break;
            case 1:
                result.emplace_back("album:" + w1 + " rating:>=" + n,
                                    "AlbumName = '" + w1 + "' AND StarRating >= " + n);
                break;
            case 2:
                result.emplace_back("person:(" + w1 + ", " + w2 + ") -keyword:blurry",
                                    "Person IN ('" + w1 + "', '" + w2 + "') AND NOT (Keywords = 'blurry')");
                break;
            case 3:
                result.emplace_back("date:[" + y + "-01-01 TO " + y + "-12-31] place:" + w1,
                                    "DateRangeStart BETWEEN '" + y + "-01-01' AND '" + y + "-12-31' AND Place = '" +
                                        w1 + "'");
                break;
            case 4:
                result.emplace_back("\"golden hour\" OR " + w1 + "*",
                                    "Title = 'golden hour' OR Title LIKE '" + w1 + "%'");
                break;
            case 5:
                result.emplace_back("camera:X100 iso:<800 NOT flagged:1",
                                    "CameraModel = 'X100' AND ISO < 800 AND NOT (Flagged = 1)");
                break;
            case 6:
                result.emplace_back("(" + w1 + " OR " + w2 + ") AND date:" + y,
                                    "(Name = '" + w1 + "' OR Name = '" + w2 + "') AND DateYear = " + y);
                break;
            default:
                result.emplace_back(w1 + " in folder:" + w2 + " type:jpg~ size:>" + n + "000",
                                    "Name = '" + w1 + "' AND Folder = '" + w2 + "' AND Type = 'jpg' AND Size > " + n +
                                        "000");
                break;
            }
        }
        return result;
    }();
    return searches;
}

// Seconds per search, shown with its SI prefix ("16.2us").
benchmark::Counter perSearch(size_t searches) {
    return benchmark::Counter(double(searches),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseSearchStrings(benchmark::State& state) {
    const auto& searches = corpus();
    QZSearchStringParse warmUp(searches.front().first); // the shared recognition network is built once
    for (auto _ : state) {
        for (const auto& [search, sql] : searches) {
            QZSearchStringParse parse(search);
            benchmark::DoNotOptimize(parse.tree());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(searches.size()));
    state.counters["per_search"] = perSearch(searches.size());
}
BENCHMARK(BM_ParseSearchStrings)->Unit(benchmark::kMillisecond);

// The whole road to a binder tree: parse, then visit into a root binder.
void BM_ParseAndVisitSearchStrings(benchmark::State& state) {
    const auto& searches = corpus();
    for (auto _ : state) {
        for (const auto& [search, sql] : searches) {
            QZSearchStringParse parse(search);
            QZCatalogSearchBinder root("root");
            QZSearchVisitor visitor(&root);
            visitor.visitMainQ(dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree()));
            benchmark::DoNotOptimize(root.getSearchParsed());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(searches.size()));
    state.counters["per_search"] = perSearch(searches.size());
}
BENCHMARK(BM_ParseAndVisitSearchStrings)->Unit(benchmark::kMillisecond);

void BM_SQLitePrepareEquivalentQueries(benchmark::State& state) {
    const auto& searches = corpus();
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE Media(Id INTEGER PRIMARY KEY, Name, AlbumName, StarRating, Person, Keywords, "
                 "DateRangeStart, Place, Title, CameraModel, ISO, Flagged, DateYear, Folder, Type, Size)",
                 nullptr, nullptr, nullptr);
    std::vector<std::string> queries;
    queries.reserve(searches.size());
    for (const auto& [search, sql] : searches)
        queries.push_back("SELECT Id FROM Media WHERE " + sql);
    for (auto _ : state) {
        for (const std::string& query : queries) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, query.c_str(), int(query.size()), &statement, nullptr);
            benchmark::DoNotOptimize(statement);
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(searches.size()));
    state.counters["per_search"] = perSearch(searches.size());
}
BENCHMARK(BM_SQLitePrepareEquivalentQueries)->Unit(benchmark::kMillisecond);

} // namespace
