// QZBlob: binary data carried as a value (catalog fields, storage-account calls, face data): an owned byte vector
// with a Base64 text form and byte-wise equality and order. Every vector operation applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QZBlob : public std::vector<unsigned char> {
public:
    // A pointer to bytes and their count.
    using Pair = std::pair<const unsigned char*, uint32_t>;

    // The empty blob.
    QZBlob() = default;
    // A copy of `bytes`.
    QZBlob(std::vector<unsigned char> bytes) : std::vector<unsigned char>(std::move(bytes)) {}
    // A copy of the `length` bytes at `bytes`; a null `bytes` gives the empty blob.
    QZBlob(const unsigned char* bytes, size_t length);
    // A copy of the bytes the pair points to; a null pointer gives the empty blob.
    explicit QZBlob(const Pair& bytes) : QZBlob(bytes.first, bytes.second) {}
    // The bytes of standard Base64 text, decoded as fromBase64String does.
    explicit QZBlob(const std::string& base64Text) { fromBase64String(base64Text); }

    // A copy of the bytes the pair points to; a null pointer gives the empty blob.
    static QZBlob fromPair(const Pair& bytes) { return QZBlob(bytes); }

    QZBlob(const QZBlob&) = default;
    QZBlob(QZBlob&&) noexcept = default;
    QZBlob& operator=(const QZBlob&) = default;
    QZBlob& operator=(QZBlob&&) noexcept = default;
    // Replaces the bytes by a copy of those the pair points to (none for a null pointer).
    QZBlob& operator=(const Pair& bytes);

    // Replaces the bytes by those of standard Base64 text. Decoding stops at the first character outside the
    // alphabet (see base64_decode); no error is raised.
    void fromBase64String(const std::string& text);
    // The bytes as standard Base64 text with "=" padding; "" for the empty blob.
    std::string toBase64String() const;

    // Same length and same bytes.
    friend bool operator==(const QZBlob& a, const QZBlob& b);
    // Byte-wise order, bytes compared as unsigned; a blob that is a prefix of the other is the lesser.
    friend bool operator<(const QZBlob& a, const QZBlob& b);
};
