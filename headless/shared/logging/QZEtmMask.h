// QZEtmMask: what trace records and text lines show in place of secrets: the values of the secret
// configuration keys, the texts of statements that a thread runs while it marks them sensitive, and texts
// that are never shown at all. An empty text stays empty; any other secret becomes the one fixed mask.
#pragma once

#include "StringParam.h"

class InternedStringParam;
#include <string_view>

class QZEtmMask {
public:
    QZEtmMask() = delete;

    // The text shown in place of a secret.
    static constexpr std::string_view kMask = "<masked>";

    // Marks the statements the calling thread runs while it lives as sensitive (they bind or expand secret
    // values); nests.
    class SensitiveStatement {
    public:
        SensitiveStatement();
        ~SensitiveStatement();
        SensitiveStatement(const SensitiveStatement&) = delete;
        SensitiveStatement& operator=(const SensitiveStatement&) = delete;
    };

    // True for the configuration keys whose values are secrets: "cookie", "TLS_PrivateKey", "TLS_Certificate",
    // "quozel_auth" and "rtoken".
    static bool isSecretKey(std::string_view key);
    // True while the calling thread runs a sensitive statement.
    static bool inSensitiveStatement();

    // The mask for a non-empty text, the empty text for an empty one.
    static StringParam always(const StringParam& text);
    // `value` masked when `key` is a secret key, else `value`.
    static StringParam configValue(const StringParam& key, const StringParam& value);
    // The same for an interned key; a key given by its id alone is looked up in the trace log's interner.
    static StringParam configValue(const InternedStringParam& key, const StringParam& value);
    // `text` masked while the calling thread runs a sensitive statement, else `text`.
    static StringParam sensitive(const StringParam& text);
};
