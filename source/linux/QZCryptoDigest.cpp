// Message digests over OpenSSL's EVP interface.
#include "QZCryptoDigest.h"

#include <openssl/evp.h>

namespace {
const EVP_MD* digestOf(QZCryptoDigest::Algorithm algorithm) {
    switch (algorithm) {
    case QZCryptoDigest::Algorithm::SHA1:
        return EVP_sha1();
    case QZCryptoDigest::Algorithm::MD5:
        return EVP_md5();
    case QZCryptoDigest::Algorithm::SHA256:
        return EVP_sha256();
    case QZCryptoDigest::Algorithm::SHA512:
        return EVP_sha512();
    }
    return nullptr;
}
} // namespace

void* QZCryptoDigest::begin(Algorithm algorithm) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestInit_ex(context, digestOf(algorithm), nullptr) == 1)
        return context;
    EVP_MD_CTX_free(context);
    return nullptr;
}

bool QZCryptoDigest::add(void* context, const void* data, size_t length) {
    return context && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context), data, length) == 1;
}

bool QZCryptoDigest::finish(void* context, unsigned char* digest) {
    auto* ctx = static_cast<EVP_MD_CTX*>(context);
    bool ok = ctx && EVP_DigestFinal_ex(ctx, digest, nullptr) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

bool QZCryptoDigest::compute(Algorithm algorithm, const void* data, size_t length, unsigned char* digest) {
    return EVP_Digest(data, length, digest, nullptr, digestOf(algorithm), nullptr) == 1;
}
