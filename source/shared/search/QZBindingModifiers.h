// QZBindingModifiers: the sixteen flags of a search binding (negation, comparisons, wildcard and match forms).
// Flags are only ever set or ORed together; nothing in a search clears one.
#pragma once

struct QZBindingModifiers {
    bool Not = false;                // the term is negated (a leading minus)
    bool Equals = false;             // exact comparison ("="); for a full-text field the exact-keyword table
    bool GT = false;                 // greater than
    bool LT = false;                 // less than
    bool GTE = false;                // greater than or equal; with LTE also the ends of an inclusive range
    bool LTE = false;                // less than or equal
    bool Fuzzy = false;              // sound-alike comparison
    bool CustomLike = false;         // begins or ends with a wildcard: matched as the LIKE pattern it is
    bool ReturnNothing = false;      // the field matches no record
    bool WildCardAll = false;        // any non-empty value (with Not: an empty value)
    bool BitWise = false;            // values are bit masks tested with a bitwise AND
    bool MaskedValue = false;        // each value carries its own mask
    bool WeakLike = false;           // a looser LIKE match of text values
    bool MustMatchAllValues = false; // values joined with AND instead of OR
    bool HasAnyWildcards = false;    // the value holds wildcards ("%" and "_")
    bool Normalize = false;          // text values are normalised before they are compared

    // The flag-wise OR of `a` and `b`.
    static QZBindingModifiers merge(const QZBindingModifiers& a, const QZBindingModifiers& b);
    // True when no flag is set.
    bool empty() const;

    friend bool operator==(const QZBindingModifiers&, const QZBindingModifiers&) = default;
};
