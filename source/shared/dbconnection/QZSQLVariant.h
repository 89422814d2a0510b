// QZSQLVariant: one value bound to a statement placeholder, tagged with its kind, with its SQL literal form.
#pragma once

#include "QZBJson.h"
#include "QZBlob.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZFiles.h"
#include "QZHash.h"
#include "QZLocalFiles.h"
#include "QZString.h"
#include "QZTRev.h"
#include "QZTRevKindAndVersion.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class QZSQLVariant {
public:
    enum class Kind : int32_t {
        Int32 = 0,
        Int64 = 1,
        Double = 2,
        Hash = 3,
        TRev = 4,
        TRevKindAndVersion = 5,
        Text = 6,
        Blob = 7,
        BJson = 8,
        Pointer = 9,
    };
    // An address handed to a virtual table or SQL function under a pointer-type name of static storage.
    struct Pointer {
        const void* address = nullptr;
        const char* typeName = "";
    };
    // Encoded binary JSON bytes.
    struct BJsonBytes {
        std::vector<uint8_t> bytes;
    };

    static QZSQLVariant int32(int32_t value) { return QZSQLVariant(Kind::Int32, value); }
    static QZSQLVariant int64(int64_t value) { return QZSQLVariant(Kind::Int64, value); }
    static QZSQLVariant real(double value) { return QZSQLVariant(Kind::Double, value); }
    static QZSQLVariant hash(const QZHash& value) { return QZSQLVariant(Kind::Hash, value); }
    static QZSQLVariant trev(const QZTRev& value) { return QZSQLVariant(Kind::TRev, value); }
    static QZSQLVariant trevKV(const QZTRevKindAndVersion& value) {
        return QZSQLVariant(Kind::TRevKindAndVersion, value);
    }
    static QZSQLVariant text(std::string value) { return QZSQLVariant(Kind::Text, std::move(value)); }
    static QZSQLVariant blob(QZBlob value) { return QZSQLVariant(Kind::Blob, std::move(value)); }
    static QZSQLVariant bjson(std::vector<uint8_t> bytes) {
        return QZSQLVariant(Kind::BJson, BJsonBytes{std::move(bytes)});
    }
    static QZSQLVariant pointer(const void* address, const char* typeName) {
        return QZSQLVariant(Kind::Pointer, Pointer{address, typeName});
    }

    // The value of a bound C++ value: small integers, bool and kind codes as Int32; unsigned values up to
    // 0x7FFFFFFE as Int32, larger ones as Int64; a date-time as its milliseconds (the zone offset is dropped); a
    // display string as its translated text; file lists and binary JSON as encoded bytes.
    static QZSQLVariant of(int value) { return int32(value); }
    static QZSQLVariant of(short value) { return int32(value); }
    static QZSQLVariant of(signed char value) { return int32(value); }
    static QZSQLVariant of(unsigned char value) { return int32(value); }
    static QZSQLVariant of(bool value) { return int32(value ? 1 : 0); }
    static QZSQLVariant of(unsigned int value) {
        return value <= 0x7FFFFFFEu ? int32(static_cast<int32_t>(value)) : int64(value);
    }
    static QZSQLVariant of(long long value) { return int64(value); }
    static QZSQLVariant of(long value) { return int64(value); }
    static QZSQLVariant of(double value) { return real(value); }
    static QZSQLVariant of(float value) { return real(value); }
    static QZSQLVariant of(QZDeviceId value) { return int32(static_cast<int32_t>(static_cast<uint32_t>(value))); }
    static QZSQLVariant of(const QZDateTime& value) { return int64(value.time); }
    static QZSQLVariant of(const QZHash& value) { return hash(value); }
    static QZSQLVariant of(const QZTRev& value) { return trev(value); }
    static QZSQLVariant of(const QZTRevKindAndVersion& value) { return trevKV(value); }
    static QZSQLVariant of(const std::string& value) { return text(value); }
    static QZSQLVariant of(const char* value) { return text(value); }
    static QZSQLVariant of(const QZString& value) { return text(value.translate()); }
    static QZSQLVariant of(const QZBlob& value) { return blob(value); }
    static QZSQLVariant of(const QZBJson& value);
    static QZSQLVariant of(const QZFiles& value);
    static QZSQLVariant of(const QZLocalFiles& value);

    Kind kind() const { return kind_; }
    // The held value; the alternative matches kind().
    template <class T> const T& get() const { return std::get<T>(value_); }

    // The value as an SQL literal: numbers in decimal, a double as "%f", hashes, stamps and blobs as x'..' in
    // lower-case hexadecimal, text quoted with quotes doubled, binary JSON as its quoted JSON text, a pointer as a
    // diagnostic text that is no valid SQL.
    std::string toString() const;
    // The text with every single quote doubled.
    static std::string escapeString(const std::string& text);

private:
    using Value = std::variant<int32_t, int64_t, double, QZHash, QZTRev, QZTRevKindAndVersion, std::string, QZBlob,
                               BJsonBytes, Pointer>;
    QZSQLVariant(Kind kind, Value value) : kind_(kind), value_(std::move(value)) {}

    Kind kind_;
    Value value_;
};
