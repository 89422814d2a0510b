// Scrubbing of credential query parameters from addresses written to the trace.
#include "QZEtmUrl.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Query parameters whose values are credentials or signatures over them.
constexpr std::array<std::string_view, 18> kCredentialNames{"access_token",
                                                            "appsecret_proof",
                                                            "refresh_token",
                                                            "id_token",
                                                            "token",
                                                            "client_secret",
                                                            "password",
                                                            "code",
                                                            "oauth_token",
                                                            "oauth_signature",
                                                            "oauth_verifier",
                                                            "signature",
                                                            "sig",
                                                            "x-amz-signature",
                                                            "x-amz-credential",
                                                            "x-amz-security-token",
                                                            "x-goog-signature",
                                                            "x-goog-credential"};

bool isCredentialName(std::string_view name) {
    return std::any_of(kCredentialNames.begin(), kCredentialNames.end(), [&](std::string_view known) {
        return known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

bool isSeparator(char c) {
    return c == '?' || c == '&' || c == '#' || c == ';';
}

// Calls keep(from, to) for each piece of `url` that stays; returns whether any value was left out.
template <typename Keep> bool walk(std::string_view url, Keep keep) {
    bool changed = false;
    size_t kept = 0; // start of the piece not yet handed to keep
    for (size_t start = 0; start < url.size(); ++start) {
        if (start != 0 && !isSeparator(url[start - 1]))
            continue;
        const size_t end = url.find_first_of("=&#;?", start);
        if (end == std::string_view::npos || url[end] != '=' || !isCredentialName(url.substr(start, end - start)))
            continue;
        size_t valueEnd = url.find_first_of("&#", end + 1);
        if (valueEnd == std::string_view::npos)
            valueEnd = url.size();
        if (valueEnd > end + 1) {
            keep(kept, end + 1);
            kept = valueEnd;
            changed = true;
        }
        start = valueEnd; // the loop's step moves past the separator
    }
    keep(kept, url.size());
    return changed;
}

} // namespace

std::string QZEtmUrl::scrub(std::string_view url) {
    std::string result;
    result.reserve(url.size());
    walk(url, [&](size_t from, size_t to) { result.append(url.substr(from, to - from)); });
    return result;
}

bool QZEtmUrl::holdsCredential(std::string_view url) {
    return walk(url, [](size_t, size_t) {});
}

const StringParam& QZEtmUrl::scrubbed() {
    if (!done_) {
        done_ = true;
        const std::string_view text = text_.view();
        if (holdsCredential(text)) {
            clean_ = scrub(text);
            text_ = StringParam(std::string_view(clean_));
        }
    }
    return text_;
}
