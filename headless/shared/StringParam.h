// StringParam: a non-owning reference to text, tagged with how the text is held and how long it lives,
// so that the trace log's interner can key literals by address and everything else by content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

class QZString;

class StringParam {
public:
    enum Kind : int32_t {
        StringObject = 0,         // data points at a std::string; lives as long as the caller keeps it
        Text = 1,                 // characters with an exact length; the caller's lifetime
        Literal = 2,              // characters that live for the whole run; exact length
        NulTerminatedLiteral = 3, // NUL-terminated characters that live for the whole run; length -1
    };

    // The empty text.
    constexpr StringParam() = default;
    // A text literal in code: its length is known at compile time and it lives for the whole run.
    template <size_t N>
    constexpr StringParam(const char (&literal)[N]) : data_(literal), length_(int64_t(N) - 1), kind_(Literal) {}
    // A writable character buffer is not a literal: its text up to the first NUL, as Text.
    template <size_t N>
    StringParam(char (&buffer)[N]) : data_(buffer), length_(int64_t(::strnlen(buffer, N))), kind_(Text) {}
    // A NUL-terminated text held by the caller (a null pointer is the empty text): measured at once, as Text.
    // Literals and character arrays take the constructors above.
    template <typename T, std::enable_if_t<std::is_same_v<T, const char*> || std::is_same_v<T, char*>, int> = 0>
    StringParam(T text) : data_(text ? text : ""), length_(text ? int64_t(std::strlen(text)) : 0), kind_(Text) {}
    // A standard string; it must outlive this parameter.
    StringParam(const std::string& text) : data_(&text), length_(int64_t(text.size())), kind_(StringObject) {}
    // Characters and their length, as Text.
    constexpr StringParam(std::string_view text) : data_(text.data()), length_(int64_t(text.size())), kind_(Text) {}
    constexpr StringParam(const char* text, size_t length) : data_(text), length_(int64_t(length)), kind_(Text) {}
    // A display string: its message key as a Literal when it holds one, else its plain text string
    // (which must outlive this parameter).
    StringParam(const QZString& text);

    // Characters that live for the whole run, with their exact length.
    static constexpr StringParam literal(const char* text, size_t length) {
        return StringParam(text, int64_t(length), Literal);
    }
    // A NUL-terminated text that lives for the whole run; measured only where its content is needed.
    static constexpr StringParam nulTerminatedLiteral(const char* text) {
        return StringParam(text, -1, NulTerminatedLiteral);
    }

    Kind kind() const { return kind_; }
    // True for the kinds that live for the whole run and are identified by their address.
    bool isLiteral() const { return kind_ == Literal || kind_ == NulTerminatedLiteral; }
    // The address that identifies a literal (the characters, or the string object for StringObject).
    const void* address() const { return data_; }

    // The text; a NulTerminatedLiteral is measured up to its terminator.
    std::string_view view() const {
        switch (kind_) {
        case StringObject:
            return *static_cast<const std::string*>(data_);
        case NulTerminatedLiteral:
            return length_ < 0 ? std::string_view(static_cast<const char*>(data_))
                               : std::string_view(static_cast<const char*>(data_), size_t(length_));
        default:
            return std::string_view(static_cast<const char*>(data_), size_t(length_));
        }
    }
    std::string str() const { return std::string(view()); }

private:
    constexpr StringParam(const void* data, int64_t length, Kind kind) : data_(data), length_(length), kind_(kind) {}

    const void* data_ = "";
    int64_t length_ = 0; // bytes; -1 for a NulTerminatedLiteral not yet measured
    Kind kind_ = Text;
};
