// Interner: the trace log's tables of interned strings and hashes. Long-term strings and hashes keep their id
// for the whole run; short-term strings and hashes share 63 one-byte slots each, reused once all are taken.
// Every new binding is written to the trace file as an Internal record, and every new trace file receives all
// bindings again, so a reader of one file can resolve every number in it. All members are called with the
// trace mutex (QZInstrumentation_base::_etmFileMutex) held.
#pragma once

#include "InternedString.h"
#include "StringParam.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QZHash;

class Interner {
public:
    // Interns the constants of QZInstrumentation_base::InternedLiterals first.
    Interner();
    Interner(const Interner&) = delete;
    Interner& operator=(const Interner&) = delete;

    // The long-term id of a text: literals (kind Literal) by address, other kinds by content (a
    // NUL-terminated text is measured first). A new id writes an InternedString record.
    InternedString GetOrCreateInternedString(const StringParam& text);
    // The long-term id of a text of static storage, always by address.
    InternedString GetOrCreateInternedStringLiteral(const StringParam& text);
    // The long-term id of a hash; a new id writes an InternedHash record.
    int GetOrCreateInternedHash(const QZHash& hash);
    // The short-term slot (1 to 63) of a text; a new binding writes an InternedStringShortTerm record. When all
    // slots are taken, a new text empties the table and takes slot 1.
    unsigned char InternStringShortTerm(const StringParam& text);
    // The short-term slot (1 to 63) of a hash. While slots remain, the binding record of the next slot is written
    // before the table is consulted, so a hash bound already leaves a redundant binding of an unused slot.
    unsigned char InternHashShortTerm(const QZHash& hash);
    // Writes every binding again: strings, literals, short-term strings, hashes, short-term hashes.
    void LogAllInternedValues();
    // The text of a long-term id; empty when no table holds it.
    std::string getStringFromInterned(InternedString id) const;

private:
    using HashBytes = std::array<uint8_t, 20>;
    struct Literal {
        const void* address;
        const char* text;
        size_t length;
        int32_t id;
    };

    static constexpr int32_t kShortTermLimit = 64;

    std::vector<Literal> literals_;                        // by address
    std::vector<std::pair<std::string, int32_t>> strings_; // by text
    std::map<std::string, int32_t, std::less<>> shortTermStrings_;
    std::map<HashBytes, int32_t> hashes_;
    std::map<HashBytes, int32_t> shortTermHashes_;
    int32_t lastStringId_ = 0; // shared by literals and strings
    int32_t lastShortTermString_ = 0;
    int32_t lastHashId_ = 0;
    int32_t lastShortTermHash_ = 0;
};

// The process's interner.
Interner& interner();
