// Walks one binary JSON document with every iterator, reader, search and copy there is, and checks the
// properties that must hold for any bytes at all. Shared by the mutation test and the fuzz target; run under
// the address sanitizer, any read outside the document fails them.
#pragma once

#include "BJsonTokenize.h"
#include "QZBJson.h"
#include "QZBJsonBugcheck.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace QZBJsonTest {

namespace detail {

// Keeps the optimiser from dropping reads whose results are not used.
inline volatile uint64_t g_sink;

struct CountingHandler {
    size_t tokens = 0;
    template <class T> void handle(uint16_t, const T&) { ++tokens; }
};

inline void readEverything(const QZBJsonElement& e) {
    uint64_t acc = e.asUint8() + static_cast<uint64_t>(e.asInt32()) + e.asUint32() +
                   static_cast<uint64_t>(e.asInt64()) + e.asUint64() + e.asBool() + e.key() + e.length();
    acc += std::isnan(e.asFloat()) + std::isnan(e.asDouble());
    acc += e.asString().size() + e.asStringView().size() + e.asHash().empty() + e.asTRev().empty();
    if (e.type() == BJsonType::String || e.type() == BJsonType::Binary)
        acc += e.string_copy().size() + e.binary_copy().size();
    g_sink = acc;
}

// Every member of the level, and of the levels below it down to `depth`. Returns false when a walk does not
// finish within the bytes it has (each step must advance).
inline bool walkLevel(QZBJsonCheckedScopedIterator level, int depth) {
    const QZBJsonCheckedScopedIterator end = level.end();
    size_t steps = 0;
    const size_t limit = static_cast<size_t>(level.endPosition() - level.current()) + 1;
    for (auto it = level; it != end; ++it) {
        if (++steps > limit)
            return false;
        readEverything(*it);
        (void)it.findKey(1, true);
        if (depth > 0 && it->isContainerStart()) {
            // The three ways into a container; only the first goes deeper.
            const QZBJsonCheckedIterator flat = it.unscoped();
            if (!walkLevel(it.begin(), depth - 1) || !walkLevel((*it).asScoped(flat).begin(), 0) ||
                !walkLevel(flat.inner(flat.extent()), 0))
                return false;
        }
    }
    return true;
}

// Elements of a flat walk, or SIZE_MAX when it does not finish.
inline size_t flatCount(const QZBJson& doc) {
    size_t count = 0;
    const size_t limit = doc.psize() + 1;
    for (auto it = doc.get_begin(); it != doc.get_end(); ++it)
        if (++count > limit)
            return SIZE_MAX;
    return count;
}

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

inline Writer copyMembers(const QZBJson& doc) {
    Writer out;
    for (auto it = doc.get_begin(); it != doc.get_end(); ++it)
        out.addMember(it);
    return out;
}

// True when a document reads through without a single fault.
inline bool readsClean(const QZBJson& doc) {
    const uint64_t before = bjson_fault_count();
    flatCount(doc);
    return bjson_fault_count() == before;
}

} // namespace detail

// Exercises the document held in exactly [data, data + size) and returns "" when every property held, or the
// first one that did not.
inline std::string exercise(const uint8_t* data, size_t size) {
    using namespace detail;
    const QZBJsonView doc(data, data + size);

    // The flat walk and the tokenizer agree: the walk meets no fault exactly when the tokenizer reads the whole
    // document, and then both see the same elements.
    const uint64_t before = bjson_fault_count();
    const size_t elements = flatCount(doc);
    if (elements == SIZE_MAX)
        return "flat walk does not finish";
    const bool walkClean = bjson_fault_count() == before;
    BJSonCursor cursor(data, data + size);
    CountingHandler handler;
    bool tokenized = true;
    try {
        BJsonTokenize(cursor, handler);
    } catch (const BJSonReadError&) {
        tokenized = false;
    }
    if (tokenized != walkClean)
        return "tokenizer and flat walk disagree on faults";
    if (tokenized && handler.tokens != elements)
        return "tokenizer and flat walk count different elements";

    // Every element with every reader, and every container's extent and members.
    for (auto it = doc.get_begin(); it != doc.get_end(); ++it) {
        readEverything(*it);
        if (it->isContainerStart()) {
            const QZBJsonCheckedIterator extent = it.extent();
            if (!walkLevel(it.inner(extent), 0))
                return "inner walk does not finish";
            g_sink = static_cast<uint64_t>(it.extent_or_end(doc.get_end().current()) - data);
        }
    }
    if (!walkLevel(doc.scoped(), 8) || !walkLevel(doc.scoped().begin(), 8))
        return "scoped walk does not finish";
    for (uint32_t key : {0u, 1u, 2u, 7u, 8u, 44u, 300u, 2047u}) {
        readEverything(*doc.findKey(key, true));
        readEverything(*doc.scoped().findKey(key, true));
        readEverything(*findKey(doc.get_begin(), doc.get_end(), key, BJsonType::String, true));
    }

    // Whatever the input, what the writer makes of it reads without a fault, and copying is a fixed point.
    const Writer copy = copyMembers(doc);
    if (!readsClean(copy))
        return "copied members do not read clean";
    if (!(copyMembers(copy) == copy))
        return "copying the copy changes it";
    Writer spliced;
    spliced.WrapWithObject(1, doc);
    spliced.ExistingArray(2, doc);
    spliced.ExistingObject(3, doc);
    if (!readsClean(spliced))
        return "spliced documents do not read clean";
    if (!walkLevel(spliced.scoped(), 8))
        return "scoped walk of the splice does not finish";
    return "";
}

} // namespace QZBJsonTest
