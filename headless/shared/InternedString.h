// InternedString: the 32-bit id under which the trace log's interner keeps a text, and the registry of
// pending literals that are registered during static initialisation, before the trace log exists.
#pragma once

#include "StringParam.h"

#include <cstdint>
#include <string>

class InternedString {
public:
    static constexpr int32_t kNone = -1;         // no string
    static constexpr int32_t kNeverUsed = -2;    // not an id, nor a placeholder
    static constexpr int32_t kFirstPending = -3; // placeholders count down from here

    constexpr InternedString() = default;
    constexpr explicit InternedString(int32_t id) : id_(id) {}

    // The id as held: a placeholder stays a placeholder.
    constexpr int32_t raw() const { return id_; }
    // The resolved id: for a placeholder, the registry's current value (the placeholder until the
    // trace log has resolved it); otherwise the held id.
    int32_t get() const;
    // The form trace writers call; the same as get().
    int32_t getForInstr() const { return get(); }
    // Replaces a held placeholder by its resolved value. For values owned by one thread.
    void resolveIntern() { id_ = get(); }
    // The interned text, trying the trace log's lock once: empty for an id the interner does not
    // hold, "<locked>" when the log is busy.
    std::string toString() const;

    // The pending-literal registry, by `id`:
    //  - 0 or above: registers `text` (which must live for the whole run) and returns a new placeholder,
    //    -3 for the first registration, then -4, -5 and so on;
    //  - -1: resolves every pending placeholder through the interner and returns 0; the trace log
    //    calls this when it starts;
    //  - -2 and below: returns the value held for that placeholder (the real id once resolved, the
    //    placeholder before), or -1 for a key that was never handed out.
    // Safe to call from any thread.
    static InternedString InternLiteral(StringParam text, int id);

    friend constexpr bool operator==(InternedString a, InternedString b) { return a.id_ == b.id_; }

private:
    int32_t id_ = kNone;
};
