// Base64 text: encoding through OpenSSL, decoding by the lenient rule that stored texts rely on.
#include "QZBase64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// 6-bit value of each character, or -1 for a character outside the alphabet.
constexpr std::array<int8_t, 256> kDecodeTable = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}();

} // namespace

std::string base64_encode(const unsigned char* data, size_t length) {
    std::string text(4 * ((length + 2) / 3) + 1, '\0'); // EVP_EncodeBlock adds a terminating NUL
    // EVP_EncodeBlock takes an int length: encode in whole groups of 3 bytes below that limit.
    constexpr size_t chunk = size_t(3) << 28;
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    while (length > 0) {
        size_t n = std::min(length, chunk);
        out += EVP_EncodeBlock(out, data, static_cast<int>(n));
        data += n;
        length -= n;
    }
    text.pop_back();
    return text;
}

std::string base64_encode(std::string_view bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string base64_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value < 0)
            break;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        bytes.push_back(static_cast<char>(group >> 4));
    } else if (count == 3) {
        bytes.push_back(static_cast<char>(group >> 10));
        bytes.push_back(static_cast<char>(group >> 2));
    }
    return bytes;
}
