// QZStringUtil: moving text between encodings (UTF-8, UTF-16, wide strings, Latin-1), hex text of bytes,
// percent escapes, and SHA-256 and HMAC-SHA-256 digests.
// Wide strings hold UTF-16 code units, one per element, with surrogate pairs above U+FFFF (even though wchar_t
// is 32 bits wide here). Every broken piece of input decodes to U+FFFD; nothing here throws on bad input.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QZStringUtil {

// Byte order of UTF-16 input.
enum class Utf16Mode {
    Detect = 0,       // the first unit must be a byte-order mark, which decides; it is not converted
    LittleEndian = 1, // units taken as they are
    BigEndian = 2,    // every unit byte-swapped
};

// UTF-8 of UTF-16 units. In Detect mode text without a byte-order mark (or with fewer than two units) gives an
// empty result. Trailing NULs are removed from the result.
std::string fromUtf16(const std::u16string_view& units, Utf16Mode mode);
// The same for bytes, each pair forming one unit low byte first; an odd last byte is ignored.
std::string fromUtf16(const std::vector<unsigned char>& bytes, Utf16Mode mode);

// UTF-8 of wide text whose elements are UTF-16 code units (code points above U+FFFF are accepted as such).
// A surrogate pair gives one character; a lone surrogate half or a value above U+10FFFF gives U+FFFD.
std::string fromWString(const std::wstring& text);
// UTF-16 units of UTF-8 text.
std::wstring toWString(const std::string& text);
// UTF-16 units of the text; when it is not well-formed UTF-8, one element per byte read as Latin-1.
std::wstring convertToWideString(const std::string& text);
// Every space-separated word that is not well-formed UTF-8 re-encoded from Latin-1; spacing kept.
std::string convertUnicodeEncodingsIfAnyToUTF8Encodings(const std::string& text);

// Value (0 to 15) of a hex digit of either case; -1 for any other character.
int hexDigitValue(char c);
// Bytes of hex text, one per pair of characters; characters other than hex digits count as 0 and an odd last
// character is ignored.
std::string hexStringToBlob(const std::string& hex);
// Lower-case hex text of bytes.
std::string blobToHexString(const std::string& bytes);
std::string blobToHexString(std::pair<unsigned char*, unsigned int> bytes);

// The text with every byte listed in the NUL-terminated `escaped` written as "%XX" (upper-case digits); a NUL
// byte always counts as listed.
std::string escapeChars(const std::string& text, const char* escaped);

// SHA-256 digest (32 bytes) of the bytes of `text`; empty when OpenSSL fails.
std::vector<unsigned char> toSha256(const std::string& text);
// HMAC-SHA-256 (32 bytes) of the bytes of `text` under `key`; empty when OpenSSL fails or the key is too long.
std::vector<unsigned char> toHMACsha256(std::vector<unsigned char> key, const std::string& text);

} // namespace QZStringUtil
