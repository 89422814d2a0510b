// Interned strings and hashes of the event trace, and the records that bind them.
#include "Interner.h"

#include "QZHash.h"
#include "QZInstrumentationInternal.h"
#include "QZInstrumentation_base.h"

#include <algorithm>

Interner::Interner() {
    GetOrCreateInternedStringLiteral(StringParam(""));
    GetOrCreateInternedStringLiteral(StringParam(" (Invalid/Error)"));
    GetOrCreateInternedHash(QZHash());
}

Interner& interner() {
    static Interner instance;
    return instance;
}

InternedString Interner::GetOrCreateInternedString(const StringParam& text) {
    if (text.kind() == StringParam::Literal)
        return GetOrCreateInternedStringLiteral(text);
    std::string_view view = text.view();
    auto it = std::lower_bound(strings_.begin(), strings_.end(), view,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (it != strings_.end() && it->first == view)
        return InternedString(it->second);
    const int32_t id = ++lastStringId_;
    strings_.insert(it, {std::string(view), id});
    QZInstrumentation::Internal::InternedString(view, id);
    return InternedString(id);
}

InternedString Interner::GetOrCreateInternedStringLiteral(const StringParam& text) {
    const void* address = text.address();
    auto it = std::lower_bound(literals_.begin(), literals_.end(), address,
                               [](const Literal& entry, const void* key) { return std::less<>()(entry.address, key); });
    if (it != literals_.end() && it->address == address)
        return InternedString(it->id);
    std::string_view view = text.view();
    const int32_t id = ++lastStringId_;
    literals_.insert(it, Literal{address, view.data(), view.size(), id});
    QZInstrumentation::Internal::InternedString(view, id);
    return InternedString(id);
}

int Interner::GetOrCreateInternedHash(const QZHash& hash) {
    auto [it, added] = hashes_.try_emplace(hash.bytes(), 0);
    if (added) {
        it->second = ++lastHashId_;
        QZInstrumentation::Internal::InternedHash(hash, it->second);
    }
    return it->second;
}

unsigned char Interner::InternStringShortTerm(const StringParam& text) {
    std::string_view key = text.view();
    const int32_t next = lastShortTermString_ + 1;
    if (auto it = shortTermStrings_.find(key); it != shortTermStrings_.end())
        return uint8_t(it->second);
    if (next >= kShortTermLimit) {
        shortTermStrings_.clear();
        lastShortTermString_ = 0;
        return InternStringShortTerm(text);
    }
    shortTermStrings_.emplace(std::string(key), next);
    lastShortTermString_ = next;
    QZInstrumentation::Internal::InternedStringShortTerm(key, uint8_t(next));
    return uint8_t(next);
}

unsigned char Interner::InternHashShortTerm(const QZHash& hash) {
    const int32_t next = lastShortTermHash_ + 1;
    if (next < kShortTermLimit) {
        QZInstrumentation::Internal::InternedHashShortTerm(hash, uint8_t(next));
        auto [it, added] = shortTermHashes_.try_emplace(hash.bytes(), next);
        if (added)
            lastShortTermHash_ = next;
        return uint8_t(it->second);
    }
    if (auto it = shortTermHashes_.find(hash.bytes()); it != shortTermHashes_.end())
        return uint8_t(it->second);
    shortTermHashes_.clear();
    lastShortTermHash_ = 0;
    return InternHashShortTerm(hash);
}

void Interner::LogAllInternedValues() {
    for (const auto& [text, id] : strings_)
        QZInstrumentation::Internal::InternedString(text, id);
    for (const Literal& literal : literals_)
        QZInstrumentation::Internal::InternedString(std::string_view(literal.text, literal.length), literal.id);
    for (const auto& [text, slot] : shortTermStrings_)
        QZInstrumentation::Internal::InternedStringShortTerm(text, uint8_t(slot));
    for (const auto& [bytes, id] : hashes_)
        QZInstrumentation::Internal::InternedHash(QZHash(bytes.data()), id);
    for (const auto& [bytes, slot] : shortTermHashes_)
        QZInstrumentation::Internal::InternedHashShortTerm(QZHash(bytes.data()), uint8_t(slot));
}

std::string Interner::getStringFromInterned(InternedString id) const {
    const int32_t wanted = id.raw();
    for (const auto& [text, entryId] : strings_)
        if (entryId == wanted)
            return text;
    for (const Literal& literal : literals_)
        if (literal.id == wanted)
            return std::string(literal.text, literal.length);
    return std::string();
}
