// QZSQLHashFunctions: SQL functions that derive, build and convert 20-byte record hashes.
#include "QZSQLHashFunctions.h"

#include "QZBinaryStream.h"
#include "QZHash.h"
#include "QZSQLValues.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

using BigInt = boost::multiprecision::cpp_int;
using Registry = QZSQLFunctionRegistry;

constexpr char kBase19Digits[] = "345679CFGHKMNPRSTWX";
constexpr int kBase = 19;

// The value's bytes when it is exactly 20 bytes long, else null.
const uint8_t* hashBytes(sqlite3_value* value) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    return sqlite3_value_bytes(value) == static_cast<int>(QZHash::kSize) ? bytes : nullptr;
}

void bucket(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const uint8_t* bytes = hashBytes(argv[0]))
        sqlite3_result_int(context, bytes[0] * 16 + (bytes[1] >> 4));
}

void hashChangeBucket(sqlite3_context* context, int, sqlite3_value** argv) {
    if (!hashBytes(argv[0]))
        return;
    QZHash hash = sqlite3_value_hash(argv[0]);
    if (hash.empty()) {
        sqlite3_result_hash(context, hash);
        return;
    }
    std::array<uint8_t, QZHash::kSize> bytes = hash.bytes();
    sqlite3_int64 target = sqlite3_value_int64(argv[1]);
    bytes[0] = static_cast<uint8_t>(target >> 4);
    bytes[1] = static_cast<uint8_t>((target & 0xF) << 4 | (bytes[1] & 0xF));
    sqlite3_result_hash(context, QZHash(bytes));
}

void bucketDeviceLinkDeviceId(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* bytes = hashBytes(argv[0]);
    uint32_t device = 0;
    if (bytes)
        device = uint32_t(bytes[14]) << 24 | uint32_t(bytes[15]) << 16 | uint32_t(bytes[16]) << 8 | bytes[17];
    sqlite3_result_int64(context, device);
}

void mediaMLHash(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_hash(context, sqlite3_value_hash(argv[0]).subtract(1));
}

void mlHashToMediaHash(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_hash(context, sqlite3_value_hash(argv[0]).add(1));
}

void emptyHash(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_zeroblob(context, static_cast<int>(QZHash::kSize));
}

void generatedHash(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_hash(context, QZHash::generated());
}

void hashFromHex(sqlite3_context* context, int, sqlite3_value** argv) {
    std::string text = sqlite3_value_stdstring(argv[0]);
    if (!QZHash::isValidHashString(text))
        return;
    sqlite3_result_blob(context, QZHash::fromHashString(text, false).data(), static_cast<int>(QZHash::kSize),
                        SQLITE_TRANSIENT);
}

void sha160(sqlite3_context* context, int, sqlite3_value** argv) {
    const void* bytes = sqlite3_value_blob(argv[0]);
    int length = sqlite3_value_bytes(argv[0]);
    sqlite3_result_hash(context, QZHash::computedFrom(bytes ? bytes : "", bytes ? static_cast<size_t>(length) : 0));
}

void calculatedHash(sqlite3_context* context, int, sqlite3_value** argv) {
    QZBinaryStream stream;
    stream.add(static_cast<unsigned int>(sqlite3_value_int64(argv[0])));
    stream.add(sqlite3_value_stdstring(argv[1]));
    sqlite3_result_hash(context, QZHash::computedFrom(stream.buffer(), stream.length()));
}

void toBase19(sqlite3_context* context, int, sqlite3_value** argv) {
    BigInt number;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        if (v < 0) {
            sqlite3_result_stdstring(context, "");
            return;
        }
        number = v;
    } else {
        auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(argv[0]));
        int length = sqlite3_value_bytes(argv[0]);
        if (bytes && length > 0)
            import_bits(number, bytes, bytes + length, 8, true);
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), kBase19Digits[static_cast<int>(number % kBase)]);
        number /= kBase;
    } while (number != 0);
    sqlite3_result_stdstring(context, digits);
}

void fromBase19(sqlite3_context* context, int, sqlite3_value** argv) {
    std::string text = sqlite3_value_stdstring(argv[0]);
    if (text.empty())
        return;
    BigInt number;
    for (char c : text) {
        const char* digit = c ? std::strchr(kBase19Digits, c) : nullptr;
        if (!digit)
            return;
        number = number * kBase + (digit - kBase19Digits);
    }
    if (number < std::numeric_limits<int64_t>::max()) {
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(number));
        return;
    }
    std::vector<uint8_t> bytes;
    export_bits(number, std::back_inserter(bytes), 8, true);
    sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

const Registry::Function kFunctions[] = {
    {"GeneratedHash", 0, Registry::kPlain, Registry::guarded<generatedHash>},
    {"HashFromHex", 1, Registry::kPlain, Registry::guarded<hashFromHex>},
    {"hash_change_bucket", 2, Registry::kPlain, hashChangeBucket},
    {"EmptyHash", 0, Registry::kDeterministic, emptyHash},
    {"bucket", 1, Registry::kDeterministic, bucket},
    {"QZBucketDeviceLinkDeviceId", 1, Registry::kDeterministic, bucketDeviceLinkDeviceId},
    {"MediaMLHash", 1, Registry::kDeterministic, mediaMLHash},
    {"MLHashToMediaHash", 1, Registry::kDeterministic, mlHashToMediaHash},
    {"SHA160", 1, Registry::kDeterministic, sha160},
    {"ToBase19", 1, Registry::kDeterministic, Registry::guarded<toBase19>},
    {"FromBase19", 1, Registry::kDeterministic, Registry::guarded<fromBase19>},
    {"CalculatedHash", 2, Registry::kDeterministic, Registry::guarded<calculatedHash>},
};

} // namespace

std::span<const QZSQLFunctionRegistry::Function> QZSQLHashFunctions::functions() {
    return kFunctions;
}
