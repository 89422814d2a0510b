// QZCryptoDigest: message digests through OpenSSL: incremental SHA-1 and MD5, one-pass SHA-256 and SHA-512.
#pragma once

#include <cstddef>

class QZCryptoDigest {
public:
    enum class Algorithm { SHA1, MD5, SHA256, SHA512 };

    QZCryptoDigest() = delete;

    // A new digest context, or null when none can be made.
    static void* begin(Algorithm algorithm);
    // Feeds bytes to a context; false on failure.
    static bool add(void* context, const void* data, size_t length);
    // Writes the digest (20, 16, 32 or 64 bytes), releases the context and answers whether the digest was made.
    static bool finish(void* context, unsigned char* digest);
    // The digest of `length` bytes in one pass; false on failure.
    static bool compute(Algorithm algorithm, const void* data, size_t length, unsigned char* digest);
};
