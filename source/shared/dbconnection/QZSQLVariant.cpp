// QZSQLVariant: literal forms of bound values.
#include "QZSQLVariant.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <cstdio>

namespace {
std::string hexLiteral(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "x'";
    text.reserve(count * 2 + 3);
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    text += "'";
    return text;
}
} // namespace

QZSQLVariant QZSQLVariant::of(const QZBJson& value) {
    std::span<const uint8_t> bytes = value.bytes();
    return bjson(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

QZSQLVariant QZSQLVariant::of(const QZFiles& value) {
    QZBJsonRWBase<QZBJsonVectorBuffer<128ul>> writer;
    value.serializeToBJson(writer);
    return of(static_cast<const QZBJson&>(writer));
}

QZSQLVariant QZSQLVariant::of(const QZLocalFiles& value) {
    QZBJsonRWBase<QZBJsonVectorBuffer<128ul>> writer;
    value.serializeToBJson(writer);
    return of(static_cast<const QZBJson&>(writer));
}

std::string QZSQLVariant::escapeString(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

std::string QZSQLVariant::toString() const {
    switch (kind_) {
    case Kind::Int32:
        return std::to_string(get<int32_t>());
    case Kind::Int64:
        return std::to_string(get<int64_t>());
    case Kind::Double: {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", get<double>());
        return buffer;
    }
    case Kind::Hash:
        return get<QZHash>().toSQLString();
    case Kind::TRev:
        return get<QZTRev>().toSQLString();
    case Kind::TRevKindAndVersion:
        return get<QZTRevKindAndVersion>().toSQLString();
    case Kind::Text:
        return std::string("'").append(escapeString(get<std::string>())).append("'");
    case Kind::Blob: {
        const QZBlob& blob = get<QZBlob>();
        return hexLiteral(blob.data(), blob.size());
    }
    case Kind::BJson: {
        const std::vector<uint8_t>& bytes = get<BJsonBytes>().bytes;
        QZBJsonView view(bytes.data(), bytes.data() + bytes.size());
        return std::string("'").append(escapeString(view.toJsonString(0))).append("'");
    }
    case Kind::Pointer: {
        const Pointer& p = get<Pointer>();
        return std::string("pointer: ") + p.typeName + "=>" + std::to_string(reinterpret_cast<uintptr_t>(p.address));
    }
    }
    return "NULL";
}
