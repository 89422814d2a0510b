// QZEtmUrl: a request address as a trace-event argument. Events write and show it with the values of the query
// parameters that carry credentials (access_token, appsecret_proof, refresh tokens, signatures and the like)
// left out; each parameter's name and its "=" stay. The scrubbed text is made on first use, and a copy only
// when the address holds such a value.
#pragma once

#include "StringParam.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class QZEtmUrl {
public:
    // Takes whatever a StringParam takes; the text must outlive the event call.
    template <typename T, typename = std::enable_if_t<std::is_constructible_v<StringParam, T&&>>>
    QZEtmUrl(T&& text) : text_(std::forward<T>(text)) {}
    // Not copied: the scrubbed text refers to this object's own buffer.
    QZEtmUrl(const QZEtmUrl&) = delete;
    QZEtmUrl& operator=(const QZEtmUrl&) = delete;

    // The address without credential values: the argument itself when it holds none.
    const StringParam& scrubbed();

    // `url` with the value of every credential parameter removed. A parameter name is matched without regard
    // to case where it starts the text or follows '?', '&', '#' or ';', and must be followed by '='; its value
    // ends before the next '&' or '#', or at the end of the text.
    static std::string scrub(std::string_view url);
    // True when scrub would change `url`.
    static bool holdsCredential(std::string_view url);

private:
    StringParam text_;
    std::string clean_;
    bool done_ = false;
};
