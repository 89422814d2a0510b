// QZBJson: a binary JSON document, a contiguous run of elements read in place. The writer (QZBJsonRWBase) and
// the views (QZBJsonView, QZBJsonStringView) are documents. Byte format: a 1- or 2-byte head (an 11-bit key,
// a 4-bit BJsonType), then the type's payload; the top-level elements are the members of an implicit object.
#pragma once

#include "QZBJsonCheckedIterator.h"
#include "QZBJsonCheckedScopedIterator.h"
#include "QZBJsonElement.h"
#include "QZBJsonFindKey.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class QZBJson {
public:
    // Flags of toJsonString; combine with |.
    enum JsonTextFlags : uint32_t {
        JsonCompact = 1,           // no line breaks or indentation, no blank after the colon
        JsonNoErrorMessage = 2,    // on a read error, leave its message out
        JsonRethrowError = 4,      // on a read error, rethrow it (ignored together with JsonNoErrorMessage)
        JsonBareLargeIntegers = 8, // integers beyond +-(2^53 - 1) without quotes
    };

    // The tokenizer handlers behind toJsonString and quickSearchInJsonString.
    class ToStringHandler;
    class QuickSearchHandler;

    virtual ~QZBJson() = default;

    // The document's bytes; an empty span when it holds none. Valid until the document changes or goes away.
    virtual std::span<const uint8_t> bytes() const = 0;

    // An iterator on the first element (checked: a first element that does not fit is reported and the
    // iterator is the end). An empty document gives two null positions for both get_begin and get_end; at
    // them the element reads as 0.
    QZBJsonCheckedIterator get_begin() const;
    // (end, end).
    QZBJsonCheckedIterator get_end() const;
    // True when the document holds no bytes.
    bool get_empty() const { return bytes().empty(); }
    // The size in bytes.
    size_t psize() const { return bytes().size(); }

    // True when both are empty, or when they hold the same bytes.
    bool operator==(const QZBJson& other) const;

    // Flat search in byte order (nested members included): the first element with this key. When missing: the
    // null iterator if `nullIfMissing`, otherwise get_end().
    QZBJsonCheckedIterator findKey(uint32_t key, bool nullIfMissing) const;

    // An iterator on one static 0x00 byte: reads as 0, false, "" or the empty hash; ++ takes it to its end.
    static QZBJsonCheckedIterator null_iterator();

    // A scoped iterator over the whole document, standing on its first element: begin() gives the members of
    // an object written as the document's first element.
    QZBJsonCheckedScopedIterator scoped() const;

    // The document as JSON text for logs and diagnostics: members named by their key numbers in ascending order,
    // a repeated key as an array, records after a separator as objects under the separator's key; pretty (two
    // blanks per level) unless JsonCompact. Bytes that cannot be read end the text: what was read so far, with
    // the error's message under key 65535 in the innermost open container (none with JsonNoErrorMessage).
    // Throws BJSonReadError only with JsonRethrowError.
    std::string toJsonString(uint32_t flags) const;
    // True when the text of some value contains `search`, which must be lower case (letters A to Z of the
    // values match their lower case). Texts: integers in decimal, floats as "%f", strings as their bytes, hashes,
    // stamps and binaries in lower-case hex (an all-zero hash has none); keys and containers have none. Builds no
    // JSON and stops at the first match. Bytes that cannot be read end the search: the read error's message is
    // then searched instead. Never throws BJSonReadError.
    bool quickSearchInJsonString(const std::string& search) const;

protected:
    QZBJson() = default;
    QZBJson(const QZBJson&) = default;
    QZBJson& operator=(const QZBJson&) = default;
};
