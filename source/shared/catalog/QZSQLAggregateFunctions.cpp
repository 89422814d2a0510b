// QZSQLAggregateFunctions: the catalog's SQL aggregates over sets of media.
//
// Every state lives in SQLite's aggregate context, which SQLite hands out zero-filled on the first step of a group,
// so the states are plain structs: a flag set by the first step, numbers, and pointers to what a step allocated.
// The final step takes those pointers over and frees them; SQLite runs it also when a statement stops early.
#include "QZSQLAggregateFunctions.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZDateTime.h"
#include "QZFiles.h"
#include "QZLocalFiles.h"
#include "QZSQLValues.h"
#include "QZStringUtilSplit.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using Registry = QZSQLFunctionRegistry;

// The group's state, zero-filled on the group's first step; null (and the statement failed) when out of memory.
template <class State> State* stepState(sqlite3_context* context) {
    static_assert(std::is_trivially_default_constructible_v<State> && std::is_trivially_destructible_v<State>);
    auto state = static_cast<State*>(sqlite3_aggregate_context(context, sizeof(State)));
    if (!state)
        sqlite3_result_error_nomem(context);
    return state;
}

// The group's state in the final step; null when no step ran.
template <class State> State* finalState(sqlite3_context* context) {
    return static_cast<State*>(sqlite3_aggregate_context(context, 0));
}

// Takes over an object a step allocated, leaving the state's pointer null.
template <class T> std::unique_ptr<T> takeOver(T*& owned) {
    return std::unique_ptr<T>(std::exchange(owned, nullptr));
}

// A blob result of `bytes`, copied by SQLite; a zero-length blob when there are none.
void resultBlobCopy(sqlite3_context* context, std::span<const uint8_t> bytes) {
    if (bytes.empty())
        sqlite3_result_zeroblob(context, 0);
    else
        sqlite3_result_blob64(context, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// A blob result of a malloc'ed copy of `bytes`, released by SQLite with free.
void resultBlobMalloced(sqlite3_context* context, std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        sqlite3_result_zeroblob(context, 0);
        return;
    }
    void* copy = std::malloc(bytes.size());
    if (!copy) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    sqlite3_result_blob64(context, copy, bytes.size(), std::free);
}

bool isInteger(sqlite3_value* value) {
    return sqlite3_value_type(value) == SQLITE_INTEGER;
}

// ---- COMMON ----

constexpr int kNoCommonValue = 5;

struct CommonState {
    bool initialised;
    int type; // SQLite type of the common value, kNoCommonValue once rows differ
    int64_t integer;
    double real;
    void* bytes; // malloc'ed copy of a text or blob value
    size_t length;
};

const void* bytesOf(sqlite3_value* value, int type) {
    return type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
}

bool sameAsCommon(const CommonState& state, sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    if (type != state.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value) == state.integer;
    case SQLITE_FLOAT:
        return sqlite3_value_double(value) == state.real;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes = bytesOf(value, type);
        const auto length = static_cast<size_t>(sqlite3_value_bytes(value));
        return length == state.length && (length == 0 || std::memcmp(bytes, state.bytes, length) == 0);
    }
    default:
        return false;
    }
}

void commonStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<CommonState>(context);
    if (!state)
        return;
    if (state->initialised) {
        if (state->type != kNoCommonValue && !sameAsCommon(*state, argv[0])) {
            state->type = kNoCommonValue;
            std::free(std::exchange(state->bytes, nullptr));
        }
        return;
    }
    state->initialised = true;
    state->type = sqlite3_value_type(argv[0]);
    switch (state->type) {
    case SQLITE_INTEGER:
        state->integer = sqlite3_value_int64(argv[0]);
        break;
    case SQLITE_FLOAT:
        state->real = sqlite3_value_double(argv[0]);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* bytes = bytesOf(argv[0], state->type);
        state->length = static_cast<size_t>(sqlite3_value_bytes(argv[0]));
        if (state->length == 0)
            break;
        state->bytes = std::malloc(state->length);
        if (!state->bytes) {
            state->type = kNoCommonValue;
            sqlite3_result_error_nomem(context);
            return;
        }
        std::memcpy(state->bytes, bytes, state->length);
        break;
    }
    default:
        state->type = kNoCommonValue; // a NULL first row
    }
}

void commonFinal(sqlite3_context* context) {
    auto state = finalState<CommonState>(context);
    if (!state || !state->initialised)
        return;
    void* bytes = std::exchange(state->bytes, nullptr);
    switch (state->type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, state->integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, state->real);
        break;
    case SQLITE_TEXT:
        if (bytes) {
            sqlite3_result_text64(context, static_cast<const char*>(bytes), state->length, std::free, SQLITE_UTF8);
            return;
        }
        break;
    case SQLITE_BLOB:
        if (bytes) {
            sqlite3_result_blob64(context, bytes, state->length, std::free);
            return;
        }
        break;
    default:
        break;
    }
    std::free(bytes);
}

// ---- Bit masks ----

struct BitsState {
    bool initialised;
    int64_t value;
};

// The first row read as an integer whatever its type; later INTEGER rows ORed in, others ignored.
void unionBitsStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<BitsState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->initialised = true;
        state->value = sqlite3_value_int64(argv[0]);
    } else if (isInteger(argv[0])) {
        state->value |= sqlite3_value_int64(argv[0]);
    }
}

// The first row's integer (0 for another type); later INTEGER rows folded in with `fold`, any other row resets to 0.
template <int64_t (*fold)(int64_t, int64_t)> void foldStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<BitsState>(context);
    if (!state)
        return;
    const bool integer = isInteger(argv[0]);
    const int64_t value = integer ? sqlite3_value_int64(argv[0]) : 0;
    if (!state->initialised) {
        state->initialised = true;
        state->value = value;
    } else {
        state->value = integer ? fold(state->value, value) : 0;
    }
}

int64_t orBits(int64_t a, int64_t b) {
    return a | b;
}
int64_t andBits(int64_t a, int64_t b) {
    return a & b;
}

void bitsFinal(sqlite3_context* context) {
    auto state = finalState<BitsState>(context);
    if (state && state->initialised)
        sqlite3_result_int64(context, state->value);
}

struct IndeterminateState {
    bool initialised;
    uint64_t ones;  // bits seen as 1
    uint64_t zeros; // bits seen as 0
};

void indeterminateBitsStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<IndeterminateState>(context);
    if (!state)
        return;
    state->initialised = true;
    if (!isInteger(argv[0]))
        return;
    const auto value = static_cast<uint64_t>(sqlite3_value_int64(argv[0]));
    state->ones |= value;
    state->zeros |= ~value;
}

// The bits seen both as 1 and as 0, as 8 bytes, least significant first.
void indeterminateBitsFinal(sqlite3_context* context) {
    auto state = finalState<IndeterminateState>(context);
    if (!state || !state->initialised)
        return;
    const uint64_t mixed = state->ones & state->zeros;
    uint8_t bytes[8];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(mixed >> (8 * i));
    sqlite3_result_blob(context, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

// ---- Lists of texts ----

using Items = std::set<std::string>;

std::string textOf(sqlite3_value* value) {
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string();
}

bool isText(sqlite3_value* value) {
    return sqlite3_value_type(value) == SQLITE_TEXT;
}

struct SubsetState {
    bool initialised;
    Items* items;
};

void subsetStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<SubsetState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->items = new Items;
        state->initialised = true;
        if (isText(argv[0]))
            *state->items = QZStringUtil::splitToSet(textOf(argv[0]), ',', true);
        return;
    }
    if (!isText(argv[0])) {
        state->items->clear();
    } else if (!state->items->empty()) {
        const Items row = QZStringUtil::splitToSet(textOf(argv[0]), ',', true);
        std::erase_if(*state->items, [&row](const std::string& item) { return !row.contains(item); });
    }
}

void subsetFinal(sqlite3_context* context) {
    auto state = finalState<SubsetState>(context);
    if (!state || !state->initialised)
        return;
    std::unique_ptr<Items> items = takeOver(state->items);
    sqlite3_result_stdstring(context, QZStringUtil::implode(*items, ","));
}

using Counts = std::map<std::string, uint64_t>;

struct CountStringsState {
    bool initialised;
    Counts* counts;
};

void countStringsStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<CountStringsState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->counts = new Counts;
        state->initialised = true;
    }
    if (!isText(argv[0]))
        return;
    for (const std::string& item : QZStringUtil::splitAndTrim(textOf(argv[0]), ',', false))
        ++(*state->counts)[item];
}

// A compact JSON object of the counts with a final newline; "null" and a newline without items.
void countStringsFinal(sqlite3_context* context) {
    auto state = finalState<CountStringsState>(context);
    if (!state || !state->initialised)
        return;
    std::unique_ptr<Counts> counts = takeOver(state->counts);
    Json::Value object;
    for (const auto& [item, count] : *counts)
        object[item] = Json::Value(static_cast<Json::UInt64>(count));
    sqlite3_result_stdstring(context, Json::FastWriter().write(object));
}

// ---- Counts ----

struct CountState {
    bool initialised;
    int32_t count;
};

// Counts INTEGER rows whose value, as a 32-bit integer, passes `counted`.
template <bool (*counted)(int32_t)> void countStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<CountState>(context);
    if (!state)
        return;
    state->initialised = true;
    if (isInteger(argv[0]) && counted(sqlite3_value_int(argv[0])))
        ++state->count;
}

bool undated(int32_t flag) {
    return flag > 0;
}
bool notRejected(int32_t rating) {
    return rating >= 0;
}

void countFinal(sqlite3_context* context) {
    auto state = finalState<CountState>(context);
    if (state && state->initialised)
        sqlite3_result_int(context, state->count);
}

// ---- Dates ----

struct DateState {
    bool initialised;
    int64_t value; // QZDateTime::kEmptyTime until a non-empty integer row came
};

// The smallest (`takeSmaller`) or largest INTEGER row other than the empty date; non-integer rows are ignored.
template <bool takeSmaller> void dateBoundStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<DateState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->initialised = true;
        state->value = QZDateTime::kEmptyTime;
    }
    if (!isInteger(argv[0]))
        return;
    const int64_t value = sqlite3_value_int64(argv[0]);
    if (state->value == QZDateTime::kEmptyTime)
        state->value = value;
    else if (value != QZDateTime::kEmptyTime)
        state->value = takeSmaller ? std::min(state->value, value) : std::max(state->value, value);
}

void dateBoundFinal(sqlite3_context* context) {
    auto state = finalState<DateState>(context);
    if (state && state->initialised)
        sqlite3_result_int64(context, state->value);
}

// Date confidences ordered from the least to the most precise; -1 for a value that is no confidence.
int confidenceRank(int64_t confidence) {
    switch (confidence) {
    case 0: // None
        return 0;
    case 4: // Decade
        return 1;
    case 1: // Year
        return 2;
    case 2: // Month
        return 3;
    case 5: // Day
        return 4;
    case 3: // Full
        return 5;
    default:
        return -1;
    }
}

// The less precise of two confidences; `a` on a tie.
int64_t MIN_DateConfidenceType(int64_t a, int64_t b) {
    return confidenceRank(b) < confidenceRank(a) ? b : a;
}

constexpr int64_t kNoConfidence = 255;

struct ConfidenceState {
    bool initialised;
    bool anyInteger;
    int64_t value; // kNoConfidence until an integer row came
};

void commonDateConfidenceStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<ConfidenceState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->initialised = true;
        state->value = kNoConfidence;
    }
    if (!isInteger(argv[0]))
        return;
    const int64_t value = sqlite3_value_int64(argv[0]);
    state->value = state->anyInteger ? MIN_DateConfidenceType(state->value, value) : value;
    state->anyInteger = true;
}

void commonDateConfidenceFinal(sqlite3_context* context) {
    auto state = finalState<ConfidenceState>(context);
    if (state && state->initialised)
        sqlite3_result_int64(context, state->value);
}

// ---- ARRAY_APPEND ----

using ArrayWriter = QZBJsonRWBase<QZBJsonVectorBuffer<64>>;

struct ArrayState {
    bool initialised;
    ArrayWriter* writer;
};

// One element with key 0 per row, in row order, without an array head.
void arrayAppendStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<ArrayState>(context);
    if (!state)
        return;
    if (!state->initialised) {
        state->writer = new ArrayWriter;
        state->initialised = true;
    }
    ArrayWriter& writer = *state->writer;
    sqlite3_value* value = argv[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        writer.Int64(0, sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        writer.Double(0, sqlite3_value_double(value));
        break;
    case SQLITE_TEXT: {
        const std::string text = textOf(value);
        if (text.empty())
            writer.Null(0);
        else
            writer.String(0, text);
        break;
    }
    case SQLITE_BLOB:
        writer.Binary(0, sqlite3_value_blob(value), static_cast<size_t>(sqlite3_value_bytes(value)));
        break;
    default:
        writer.Null(0);
    }
}

void arrayAppendFinal(sqlite3_context* context) {
    auto state = finalState<ArrayState>(context);
    if (!state || !state->initialised)
        return;
    std::unique_ptr<ArrayWriter> writer = takeOver(state->writer);
    resultBlobCopy(context, writer->bytes());
}

// ---- File lists ----

using FilesWriter = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

struct FilesState {
    QZFiles* files;
};

// The first row's files in aggregation form, each later row merged in.
void sumFilesStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<FilesState>(context);
    if (!state)
        return;
    const QZBJsonView value = sqlite3_value_bjson(argv[0]);
    if (!state->files)
        state->files = new QZFiles(qzfile_construct_for_aggregation, value.get_begin(), value.get_end());
    else
        *state->files += value;
}

// The summed list's binary JSON, handed to SQLite as a malloc'ed copy (`malloced`) or copied by SQLite.
template <bool malloced> void sumFilesFinal(sqlite3_context* context) {
    auto state = finalState<FilesState>(context);
    if (!state || !state->files)
        return;
    std::unique_ptr<QZFiles> files = takeOver(state->files);
    FilesWriter writer;
    files->serializeToBJson(writer);
    if (malloced)
        resultBlobMalloced(context, writer.bytes());
    else
        resultBlobCopy(context, writer.bytes());
}

struct LocalFilesState {
    QZLocalFiles* files;
};

// Every row, the first included, merged into a set that starts with all slots blank.
void sumLocalFilesStep(sqlite3_context* context, int, sqlite3_value** argv) {
    auto state = stepState<LocalFilesState>(context);
    if (!state)
        return;
    if (!state->files)
        state->files = new QZLocalFiles(true);
    *state->files += sqlite3_value_bjson(argv[0]);
}

void sumLocalFilesFinal(sqlite3_context* context) {
    auto state = finalState<LocalFilesState>(context);
    if (!state || !state->files)
        return;
    std::unique_ptr<QZLocalFiles> files = takeOver(state->files);
    FilesWriter writer;
    files->serializeToBJson(writer);
    resultBlobMalloced(context, writer.bytes());
}

// ---- stats_filemirrorstats: 0 for every group ----

void noStep(sqlite3_context*, int, sqlite3_value**) {}

void zeroFinal(sqlite3_context* context) {
    sqlite3_result_int64(context, 0);
}

// ---- Registration ----

// Keeps exceptions inside the callbacks: SQLite is C and cannot unwind them. A step that fails for want of memory
// fails the statement; any other failure leaves the row out.
template <Registry::Scalar body> void guardedStep(sqlite3_context* context, int argc, sqlite3_value** argv) {
    try {
        body(context, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
    }
}

// A final step that fails gives NULL (out of memory: fails the statement); the state is released either way.
template <Registry::Final body> void guardedFinal(sqlite3_context* context) {
    try {
        body(context);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (...) {
        sqlite3_result_null(context);
    }
}

template <Registry::Scalar step, Registry::Final finish> constexpr Registry::Function aggregate(const char* name) {
    return {name, 1, Registry::kPlain, nullptr, guardedStep<step>, guardedFinal<finish>};
}

const Registry::Function kFunctions[] = {
    aggregate<noStep, zeroFinal>("stats_filemirrorstats"),
    aggregate<sumFilesStep, sumFilesFinal<true>>("sum_files"),
    aggregate<sumLocalFilesStep, sumLocalFilesFinal>("sum_local_files"),
    aggregate<foldStep<orBits>, bitsFinal>("AGGREGATE_OR"),
    aggregate<foldStep<andBits>, bitsFinal>("AGGREGATE_AND"),
    aggregate<commonStep, commonFinal>("COMMON"),
    aggregate<sumFilesStep, sumFilesFinal<false>>("COMMON_FILES"),
    aggregate<subsetStep, subsetFinal>("SUBSET"),
    aggregate<countStringsStep, countStringsFinal>("COUNT_STRINGS"),
    aggregate<arrayAppendStep, arrayAppendFinal>("ARRAY_APPEND"),
    aggregate<unionBitsStep, bitsFinal>("UNION_BITS"),
    aggregate<indeterminateBitsStep, indeterminateBitsFinal>("INDETERMINATE_BITS"),
    aggregate<commonDateConfidenceStep, commonDateConfidenceFinal>("COMMON_DateConfidence"),
    aggregate<dateBoundStep<false>, dateBoundFinal>("MAXDATE_EXCLUDEEMPTY"),
    aggregate<dateBoundStep<true>, dateBoundFinal>("MINDATE_EXCLUDEEMPTY"),
    aggregate<countStep<undated>, countFinal>("COUNT_Undated"),
    aggregate<countStep<notRejected>, countFinal>("COUNT_EXCLUDE_REJECTED"),
};

} // namespace

std::span<const QZSQLFunctionRegistry::Function> QZSQLAggregateFunctions::functions() {
    return kFunctions;
}
