// Blob copies, Base64 text form and byte-wise comparisons.
#include "QZBlob.h"

#include "QZBase64.h"

#include <algorithm>
#include <cstring>

QZBlob::QZBlob(const unsigned char* bytes, size_t length) {
    if (bytes)
        assign(bytes, bytes + length);
}

QZBlob& QZBlob::operator=(const Pair& bytes) {
    if (bytes.first)
        assign(bytes.first, bytes.first + bytes.second);
    else
        clear();
    return *this;
}

void QZBlob::fromBase64String(const std::string& text) {
    const std::string bytes = base64_decode(text);
    assign(bytes.begin(), bytes.end());
}

std::string QZBlob::toBase64String() const {
    return base64_encode(data(), size());
}

bool operator==(const QZBlob& a, const QZBlob& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool operator<(const QZBlob& a, const QZBlob& b) {
    const size_t common = std::min(a.size(), b.size());
    const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    return order < 0 || (order == 0 && a.size() < b.size());
}
