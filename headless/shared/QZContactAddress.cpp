// Contact-card addresses: the vCard address value, split and joined at unescaped ";".
#include "QZContactAddress.h"

#include <vector>

namespace {

// The parts of `text` between unescaped ";", with "\;" and "\\" unescaped.
std::vector<std::string> splitParts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';') {
            parts.emplace_back();
        } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ';' || text[i + 1] == '\\')) {
            parts.back() += text[++i];
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

void appendEscaped(std::string& out, const std::string& field) {
    for (char c : field) {
        if (c == ';' || c == '\\')
            out += '\\';
        out += c;
    }
}

} // namespace

bool QZContactAddress::empty() const {
    return street.empty() && city.empty() && state.empty() && postalCode.empty() && country.empty();
}

QZContactAddress QZContactAddress::fromVCardString(const std::string& text) {
    std::vector<std::string> parts = splitParts(text);
    if (parts.size() != 7)
        return QZContactAddress();
    return QZContactAddress{std::move(parts[2]), std::move(parts[3]), std::move(parts[4]), std::move(parts[5]),
                            std::move(parts[6])};
}

std::string QZContactAddress::toVCardString(const QZContactAddress& address, const std::string& fallback) {
    if (address.empty())
        return fallback;
    std::string out = ";;";
    for (const std::string* field : {&address.street, &address.city, &address.state, &address.postalCode}) {
        appendEscaped(out, *field);
        out += ';';
    }
    appendEscaped(out, address.country);
    return out;
}
