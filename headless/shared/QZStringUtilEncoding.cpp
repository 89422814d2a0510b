// QZStringUtil: encoding conversions through ICU's UTF macros, hex text, percent escapes, OpenSSL digests.
#include "QZStringUtilEncoding.h"

#include "QZStringUtilSplit.h"
#include "QZStringUtilUtf8.h"

#include <boost/algorithm/hex.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace QZStringUtil {

namespace {

// UTF-8 of `count` UTF-16 units read through `unitAt`. Adjacent lead and trail surrogates form one character;
// any other surrogate, and any value above U+10FFFF, gives U+FFFD.
template <typename UnitAt> std::string utf16ToUtf8(size_t count, UnitAt unitAt) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t unit = unitAt(i);
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        char32_t c = unit;
        if (U16_IS_LEAD(unit) && i + 1 < count) {
            const uint32_t trail = unitAt(i + 1);
            if (U16_IS_TRAIL(trail)) {
                c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, trail));
                ++i;
            }
        }
        Utf8::append(out, c);
    }
    return out;
}

uint16_t swapBytes(uint16_t unit) {
    return static_cast<uint16_t>((unit << 8) | (unit >> 8));
}

// The UTF-8 of the units after the mode's byte-order handling, without trailing NULs.
template <typename UnitAt> std::string fromUtf16Units(size_t count, UnitAt unitAt, Utf16Mode mode) {
    size_t first = 0;
    bool swap = mode == Utf16Mode::BigEndian;
    if (mode == Utf16Mode::Detect) {
        if (count < 2)
            return {};
        if (unitAt(0) == 0xFEFF)
            swap = false;
        else if (unitAt(0) == 0xFFFE)
            swap = true;
        else
            return {};
        first = 1;
    }
    std::string out = utf16ToUtf8(count - first, [&](size_t i) {
        const uint16_t unit = unitAt(first + i);
        return swap ? swapBytes(unit) : unit;
    });
    out.erase(out.find_last_not_of('\0') + 1);
    return out;
}

} // namespace

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string fromUtf16(const std::u16string_view& units, Utf16Mode mode) {
    return fromUtf16Units(
        units.size(), [&](size_t i) { return static_cast<uint16_t>(units[i]); }, mode);
}

std::string fromUtf16(const std::vector<unsigned char>& bytes, Utf16Mode mode) {
    return fromUtf16Units(
        bytes.size() / 2, [&](size_t i) { return static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); },
        mode);
}

std::string fromWString(const std::wstring& text) {
    return utf16ToUtf8(text.size(), [&](size_t i) { return static_cast<uint32_t>(text[i]); });
}

std::wstring toWString(const std::string& text) {
    // One unit per byte at most: a four-byte sequence gives two units, a broken piece one.
    std::wstring out(text.size(), L'\0');
    wchar_t* w = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        if (s[i] < 0x80) {
            *w++ = s[i++];
            continue;
        }
        const int32_t c = Utf8::next(text, i);
        if (c < 0) {
            *w++ = Utf8::kReplacement;
        } else if (c <= 0xFFFF) {
            *w++ = static_cast<wchar_t>(c);
        } else {
            *w++ = static_cast<wchar_t>(U16_LEAD(c));
            *w++ = static_cast<wchar_t>(U16_TRAIL(c));
        }
    }
    out.resize(static_cast<size_t>(w - out.data()));
    return out;
}

std::wstring convertToWideString(const std::string& text) {
    if (Utf8::isValid(text))
        return toWString(text);
    std::wstring latin1;
    latin1.reserve(text.size());
    for (unsigned char byte : text)
        latin1.push_back(byte);
    return latin1;
}

std::string convertUnicodeEncodingsIfAnyToUTF8Encodings(const std::string& text) {
    std::vector<std::string> words = split(text, ' ');
    for (std::string& word : words) {
        if (Utf8::isValid(word))
            continue;
        std::string utf8;
        utf8.reserve(word.size() * 2);
        for (unsigned char byte : word)
            Utf8::append(utf8, byte);
        word = std::move(utf8);
    }
    return implode(words, ' ');
}

std::string hexStringToBlob(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    const auto digit = [](char c) { return std::max(hexDigitValue(c), 0); };
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    return bytes;
}

std::string blobToHexString(const std::string& bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    boost::algorithm::hex_lower(bytes.begin(), bytes.end(), std::back_inserter(hex));
    return hex;
}

std::string blobToHexString(std::pair<unsigned char*, unsigned int> bytes) {
    std::string hex;
    if (!bytes.first)
        return hex;
    hex.reserve(size_t(bytes.second) * 2);
    boost::algorithm::hex_lower(bytes.first, bytes.first + bytes.second, std::back_inserter(hex));
    return hex;
}

std::string escapeChars(const std::string& text, const char* escaped) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const char* listed = escaped ? escaped : "";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (std::strchr(listed, c)) {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<unsigned char> toSha256(const std::string& text) {
    std::vector<unsigned char> digest(32);
    unsigned int length = 0;
    if (!EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) || length != 32)
        return {};
    return digest;
}

std::vector<unsigned char> toHMACsha256(std::vector<unsigned char> key, const std::string& text) {
    static const unsigned char noKey = 0;
    if (key.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return {};
    std::vector<unsigned char> digest(32);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.empty() ? &noKey : key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), &length) ||
        length != 32)
        return {};
    return digest;
}

} // namespace QZStringUtil
