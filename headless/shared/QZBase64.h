// Standard base64 (alphabet A-Z a-z 0-9 + /, "=" padding) for hashes, stamps and binary payloads carried in text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The base64 text of `length` bytes at `data`, padded with "=" to a multiple of 4 characters.
std::string base64_encode(const unsigned char* data, size_t length);
// The base64 text of the bytes of `bytes`.
std::string base64_encode(std::string_view bytes);

// The bytes encoded by `text`. Decoding stops at the first character outside the alphabet ("=" included);
// a final group of 2 or 3 characters yields 1 or 2 bytes, a lone final character yields none. Never fails.
std::string base64_decode(std::string_view text);
