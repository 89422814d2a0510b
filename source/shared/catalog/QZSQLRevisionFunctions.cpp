// QZSQLRevisionFunctions: SQL functions over revision stamps and kind-and-version values.
#include "QZSQLRevisionFunctions.h"

#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZHash.h"
#include "QZSQLValues.h"
#include "QZTRev.h"
#include "QZTRevKindAndVersion.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

using Registry = QZSQLFunctionRegistry;

constexpr int64_t kUnixSecondsAtEpoch = 1325376000; // 2012-01-01 00:00:00 UTC
constexpr size_t kMerkleReserve = 6144;             // merkle_from_trev
constexpr size_t kMerkle2Reserve = 8448;            // merkle_from_trev2: 256 rows

// The value's bytes when it is at least `size` bytes long, else null.
const uint8_t* bytesOfAtLeast(sqlite3_value* value, size_t size) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    return bytes && static_cast<size_t>(sqlite3_value_bytes(value)) >= size ? bytes : nullptr;
}

// The value's bytes when it is exactly `size` bytes long, else null.
const uint8_t* bytesOfExactly(sqlite3_value* value, size_t size) {
    auto bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
    return bytes && static_cast<size_t>(sqlite3_value_bytes(value)) == size ? bytes : nullptr;
}

// The stamp made of the empty hash and a kind-and-version.
QZTRev stampOf(const uint8_t* kindAndVersion) {
    return QZTRev(QZHash::emptyHash(), QZTRevKindAndVersion(kindAndVersion));
}

// ---- Merkle digests ----

// Lives in SQLite's zero-filled aggregate context: the buffer is made on the first step and freed by the final.
struct MerkleState {
    std::vector<uint8_t>* buffer;
};

std::vector<uint8_t>* merkleBuffer(sqlite3_context* context, size_t reserve) {
    auto state = static_cast<MerkleState*>(sqlite3_aggregate_context(context, sizeof(MerkleState)));
    if (!state)
        return nullptr;
    if (!state->buffer) {
        state->buffer = new std::vector<uint8_t>;
        state->buffer->reserve(reserve);
    }
    return state->buffer;
}

void merkleFromTRevStep(sqlite3_context* context, int, sqlite3_value** argv) {
    std::vector<uint8_t>* buffer = merkleBuffer(context, kMerkleReserve);
    if (!buffer) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // Shorter values are not stamps: they add nothing.
    if (const uint8_t* stamp = bytesOfAtLeast(argv[0], QZTRev::kSize))
        buffer->insert(buffer->end(), stamp, stamp + QZTRev::kSize);
}

void merkleFromTRev2Step(sqlite3_context* context, int, sqlite3_value** argv) {
    std::vector<uint8_t>* buffer = merkleBuffer(context, kMerkle2Reserve);
    if (!buffer) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const uint8_t* hash = bytesOfAtLeast(argv[0], QZHash::kSize);
    const uint8_t* kindAndVersion = bytesOfAtLeast(argv[1], QZTRevKindAndVersion::kSize);
    if (!hash || !kindAndVersion)
        return;
    buffer->insert(buffer->end(), hash, hash + QZHash::kSize);
    buffer->insert(buffer->end(), kindAndVersion, kindAndVersion + QZTRevKindAndVersion::kSize);
}

// SHA-1 of the group's bytes once a step ran (of nothing when every row was skipped); 20 zero bytes without a step.
void merkleFinal(sqlite3_context* context) {
    auto state = static_cast<MerkleState*>(sqlite3_aggregate_context(context, 0));
    QZHash hash;
    if (state && state->buffer) {
        hash.computeFrom(state->buffer->data(), state->buffer->size());
        delete state->buffer;
        state->buffer = nullptr;
    }
    sqlite3_result_blob(context, hash.data(), static_cast<int>(QZHash::kSize), SQLITE_TRANSIENT);
}

// ---- Hash folds ----

using HashBytes = std::array<uint8_t, QZHash::kSize>;

void foldIntoState(sqlite3_context* context, const HashBytes& bytes) {
    auto state = static_cast<uint8_t*>(sqlite3_aggregate_context(context, QZHash::kSize));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    for (size_t i = 0; i < QZHash::kSize; ++i)
        state[i] ^= bytes[i];
}

HashBytes copyOf(const uint8_t* bytes) {
    HashBytes copy;
    std::copy_n(bytes, QZHash::kSize, copy.begin());
    return copy;
}

void hashXorStep(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const uint8_t* hash = bytesOfExactly(argv[0], QZHash::kSize))
        foldIntoState(context, copyOf(hash));
}

// Each 16-bit little-endian word w becomes w ^ (n * w).
void hashXor2Step(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* hash = bytesOfExactly(argv[0], QZHash::kSize);
    if (!hash)
        return;
    const auto n = static_cast<uint16_t>(sqlite3_value_int(argv[1]));
    HashBytes bytes = copyOf(hash);
    for (size_t i = 0; i < QZHash::kSize; i += 2) {
        const auto w = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
        const auto mixed = static_cast<uint16_t>(w ^ static_cast<uint16_t>(n * w));
        bytes[i] = static_cast<uint8_t>(mixed);
        bytes[i + 1] = static_cast<uint8_t>(mixed >> 8);
    }
    foldIntoState(context, bytes);
}

uint32_t word32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Each 32-bit little-endian word c of the hash, with b the word of `other` at its place, becomes
// (b + n * c) ^ (n + b * c) ^ c.
void hashXor3Step(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* hash = bytesOfExactly(argv[0], QZHash::kSize);
    const uint8_t* other = bytesOfExactly(argv[2], QZHash::kSize);
    if (!hash || !other)
        return;
    const auto n = static_cast<uint32_t>(sqlite3_value_int(argv[1]));
    HashBytes bytes;
    for (size_t i = 0; i < QZHash::kSize; i += 4) {
        const uint32_t c = word32(hash + i);
        const uint32_t b = word32(other + i);
        const uint32_t mixed = (b + n * c) ^ (n + b * c) ^ c;
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<uint8_t>(mixed >> (8 * k));
    }
    foldIntoState(context, bytes);
}

void hashXorFinal(sqlite3_context* context) {
    static const HashBytes kZero{};
    auto state = static_cast<const uint8_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_blob(context, state ? state : kZero.data(), static_cast<int>(QZHash::kSize), SQLITE_TRANSIENT);
}

// ---- Building and advancing stamps ----

void resultStamp(sqlite3_context* context, const QZTRev& stamp) {
    sqlite3_result_blob(context, stamp.data(), static_cast<int>(QZTRev::kSize), SQLITE_TRANSIENT);
}

void resultKindAndVersion(sqlite3_context* context, const QZTRev& stamp) {
    sqlite3_result_blob(context, stamp.data() + QZHash::kSize, static_cast<int>(QZTRevKindAndVersion::kSize),
                        SQLITE_TRANSIENT);
}

QZDeviceId deviceArgument(sqlite3_value* value) {
    return QZDeviceId(static_cast<uint32_t>(sqlite3_value_int64(value)));
}

QZKindCode kindArgument(sqlite3_value* value) {
    return static_cast<QZKindCode>(sqlite3_value_int64(value));
}

void trevFromParts(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* hash = bytesOfAtLeast(argv[0], QZHash::kSize);
    const uint8_t* kindAndVersion = bytesOfAtLeast(argv[1], QZTRevKindAndVersion::kSize);
    if (!hash || !kindAndVersion)
        return;
    resultStamp(context, QZTRev(copyOf(hash), QZTRevKindAndVersion(kindAndVersion)));
}

void trevKindAndVersion(sqlite3_context* context, int, sqlite3_value** argv) {
    resultKindAndVersion(context, QZTRev(QZHash::emptyHash(), kindArgument(argv[1]), deviceArgument(argv[0])));
}

void trevSteal(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* bytes = bytesOfExactly(argv[0], QZTRev::kSize);
    if (!bytes)
        return;
    QZTRev stamp(bytes);
    resultStamp(context, stamp.next(deviceArgument(argv[1]), stamp.getKindCode(),
                                    static_cast<uint32_t>(sqlite3_value_int64(argv[2]))));
}

void trevverSteal(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* bytes = bytesOfExactly(argv[0], QZTRevKindAndVersion::kSize);
    if (!bytes)
        return;
    QZTRev stamp = stampOf(bytes);
    resultKindAndVersion(context, stamp.next(deviceArgument(argv[1]), stamp.getKindCode(),
                                             static_cast<uint32_t>(sqlite3_value_int64(argv[2]))));
}

void trevverChangeKindCode(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* bytes = bytesOfExactly(argv[0], QZTRevKindAndVersion::kSize);
    if (!bytes)
        return;
    QZTRev stamp = stampOf(bytes);
    stamp.setKindCode(kindArgument(argv[1]));
    resultKindAndVersion(context, stamp);
}

// Bytes 10..13: the low 30 bits of `b` read as an integer, little-endian; 14..17 and 18..19: bytes 0..3 and 4..5
// of `a`; bytes 0..9 zero.
void trevUpgrade(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* a = bytesOfExactly(argv[0], QZHash::kSize);
    if (!a || !bytesOfExactly(argv[1], QZHash::kSize))
        return;
    const uint32_t low30 = static_cast<uint32_t>(sqlite3_value_int(argv[1])) & 0x3FFFFFFFu;
    HashBytes bytes{};
    for (size_t k = 0; k < 4; ++k)
        bytes[10 + k] = static_cast<uint8_t>(low30 >> (8 * k));
    std::copy_n(a, 6, bytes.begin() + 14);
    sqlite3_result_blob(context, bytes.data(), static_cast<int>(QZHash::kSize), SQLITE_TRANSIENT);
}

// ---- Text forms ----

void trevtime(sqlite3_context* context, int, sqlite3_value** argv) {
    const uint8_t* bytes = bytesOfExactly(argv[0], QZTRevKindAndVersion::kSize);
    if (!bytes)
        return;
    sqlite3_result_int(context, static_cast<int32_t>(stampOf(bytes).getUnixTime()));
}

// "orev:<version>, type:<kind>" and, with `device`, ", device : <device>"; then ", datetime : <Unix seconds>".
std::string versionText(const QZTRev& stamp, bool device) {
    std::string text = "orev:" + std::to_string(stamp.getOrev()) + ", type:" + std::to_string(stamp.getKindCode());
    if (device)
        text += ", device : " + stamp.getDeviceId().toString();
    return text + ", datetime : " + std::to_string(stamp.getUnixTime());
}

std::string localTimeText(const QZTRev& stamp) {
    return " (" + QZDateTime::fromUnixEpochMS(stamp.getUnixTime() * 1000, 0).toLocalISOString() + ")";
}

void trev(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const uint8_t* bytes = bytesOfExactly(argv[0], QZTRev::kSize)) {
        QZTRev stamp(bytes);
        std::string text = "raw-id:";
        if (!std::all_of(bytes, bytes + QZHash::kSize, [](uint8_t b) { return b == 0; }))
            boost::algorithm::hex_lower(bytes, bytes + QZHash::kSize, std::back_inserter(text));
        sqlite3_result_stdstring(context, text + ", " + versionText(stamp, true) + localTimeText(stamp));
    } else if (const uint8_t* kindAndVersion = bytesOfExactly(argv[0], QZTRevKindAndVersion::kSize)) {
        QZTRev stamp = stampOf(kindAndVersion);
        sqlite3_result_stdstring(context, versionText(stamp, true) + localTimeText(stamp));
    }
}

void trevver(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const uint8_t* bytes = bytesOfExactly(argv[0], QZTRevKindAndVersion::kSize))
        sqlite3_result_stdstring(context, "raw-id:" + QZHash::emptyHash().toString(false) + ", " +
                                              versionText(stampOf(bytes), false));
}

void trevHex(sqlite3_context* context, int, sqlite3_value** argv) {
    if (const uint8_t* bytes = bytesOfExactly(argv[0], QZTRev::kSize))
        sqlite3_result_stdstring(context, QZTRev(bytes).toString(false));
}

const Registry::Function kFunctions[] = {
    {"merkle_from_trev", 1, Registry::kPlain, nullptr, Registry::guarded<merkleFromTRevStep>, merkleFinal},
    {"merkle_from_trev2", 2, Registry::kPlain, nullptr, Registry::guarded<merkleFromTRev2Step>, merkleFinal},
    {"hashxor", 1, Registry::kDeterministic, nullptr, hashXorStep, hashXorFinal},
    {"hashxor2", 2, Registry::kDeterministic, nullptr, hashXor2Step, hashXorFinal},
    {"hashxor3", 3, Registry::kDeterministic, nullptr, hashXor3Step, hashXorFinal},
    {"trev", 1, Registry::kPlain, Registry::guarded<trev>},
    {"trevver", 1, Registry::kPlain, Registry::guarded<trevver>},
    {"trevtime", 1, Registry::kPlain, trevtime},
    {"trevver_change_kindcode", 2, Registry::kPlain, trevverChangeKindCode},
    {"trev_upgrade", 4, Registry::kPlain, trevUpgrade},
    {"QZTRev", 1, Registry::kDeterministic, Registry::guarded<trevHex>},
    {"trev_from_parts", 2, Registry::kDeterministic, trevFromParts},
    {"TRevKindAndVersion", 2, Registry::kDeterministic, trevKindAndVersion},
    {"trev_steal", 3, Registry::kDeterministic, trevSteal},
    {"trevver_steal", 3, Registry::kDeterministic, trevverSteal},
};

} // namespace

std::span<const QZSQLFunctionRegistry::Function> QZSQLRevisionFunctions::functions() {
    return kFunctions;
}
