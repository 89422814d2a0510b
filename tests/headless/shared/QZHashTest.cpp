#include "QZHash.h"

#include "QZString.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sys/mman.h>
#include <vector>

namespace {

// "0102...14": twenty distinct bytes.
const std::string kSampleHex = "0102030405060708090a0b0c0d0e0f1011121314";
const std::string kSampleBase64 = "AQIDBAUGBwgJCgsMDQ4PEBESExQ=";
const std::string kZeros(40, '0');

QZHash hashOf(const std::string& hex) {
    return QZHash::fromHashString(hex);
}

// The platform with scripted GUIDs and a hashing switch.
class ScriptedPlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;

    std::string generateGUID() override {
        if (guids.empty())
            throw std::runtime_error("Failed creating UUID");
        std::string guid = guids.front();
        guids.pop_front();
        return guid;
    }
    void* sha1Begin() override { return hashFails ? nullptr : QZPlatform_OSX::sha1Begin(); }

    std::deque<std::string> guids;
    bool hashFails = false;
};

// Records the lengths handed to the SHA-1 add operation without reading any data.
class LengthRecordingPlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;

    void* sha1Begin() override { return this; }
    bool sha1AddData(void*, const void*, unsigned length) override {
        lengths.push_back(length);
        return true;
    }
    bool sha1Finish(void*, unsigned char* digest) override {
        std::fill_n(digest, 20, 0x5A);
        return true;
    }

    std::vector<unsigned> lengths;
};

} // namespace

TEST(QZHash, TextForms) {
    QZHash sample = hashOf(kSampleHex);
    EXPECT_EQ(sample.toString(), kSampleHex);
    EXPECT_EQ(sample.toString(true), kSampleBase64);
    EXPECT_EQ(sample.toBase64String(), kSampleBase64);
    EXPECT_EQ(sample.toSQLString(), "x'" + kSampleHex + "'");
    EXPECT_EQ(hashOf("0102030405060708090A0B0C0D0E0F1011121314").toString(), kSampleHex) << "lowercase output";

    QZHash empty;
    EXPECT_EQ(empty.toString(), "");
    EXPECT_EQ(empty.toString(true), "");
    EXPECT_EQ(empty.toSQLString(), "x''");
}

TEST(QZHash, FromHashString) {
    struct Case {
        const char* name;
        std::string text;
        bool allowBase64;
        std::string hex; // toString() of the result; "" for the empty hash
    } cases[] = {
        {"hex", kSampleHex, false, kSampleHex},
        {"upper-case hex", "0102030405060708090A0B0C0D0E0F1011121314", false, kSampleHex},
        {"forty zeros are set but empty", kZeros, false, ""},
        {"a non-digit reads as 0", "g1" + kSampleHex.substr(2), false, "01" + kSampleHex.substr(2)},
        {"base64 allowed", kSampleBase64, true, kSampleHex},
        {"base64 without padding", kSampleBase64.substr(0, 27), true, kSampleHex},
        {"base64 not allowed", kSampleBase64, false, ""},
        {"base64 of 19 bytes", "AQIDBAUGBwgJCgsMDQ4PEBESEw==", true, ""},
        {"39 hex digits are read as base64", kSampleHex.substr(0, 39), true, ""},
        {"41 characters", kSampleHex + "0", true, ""},
        {"empty text", "", true, ""},
        {"bad base64", "!!!!", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZHash::fromHashString(c.text, c.allowBase64).toString(), c.hex) << c.name;
    EXPECT_TRUE(QZHash::fromHashString(kZeros).empty());
    EXPECT_EQ(QZHash::fromHashString(kZeros).toSQLString(), "x''");
}

TEST(QZHash, IsValidHashStringAndHex2Byte) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {kSampleHex, true},
        {"ABCDEFabcdef0123456789ABCDEFabcdef012345", true},
        {"g" + kSampleHex.substr(1), false},
        {kSampleHex.substr(1), false},
        {kSampleHex + "0", false},
        {"", false},
        {kSampleBase64, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZHash::isValidHashString(c.text), c.valid) << c.text;

    EXPECT_EQ(QZHash::hex2byte("ff"), 0xFF);
    EXPECT_EQ(QZHash::hex2byte("A0"), 0xA0);
    EXPECT_EQ(QZHash::hex2byte("1z"), 0x10);
    EXPECT_EQ(QZHash::hex2byte("zz"), 0x00);
}

TEST(QZHash, ToStringWithSerializationFlags) {
    const std::string zerosBase64 = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    struct Case {
        uint32_t flags;
        std::string ofEmpty;
        std::string ofSample;
    } cases[] = {
        {0, "", kSampleHex},     {2, "", kSampleBase64},      {4, kZeros, kSampleHex},  {6, zerosBase64, kSampleBase64},
        {8, kZeros, kSampleHex}, {10, kZeros, kSampleBase64}, {12, kZeros, kSampleHex}, {1 | 256, "", kSampleHex},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZHash().toString(SerializationFlags(c.flags)), c.ofEmpty) << c.flags;
        EXPECT_EQ(hashOf(kSampleHex).toString(SerializationFlags(c.flags)), c.ofSample) << c.flags;
    }
}

TEST(QZHash, EmptinessAndComparison) {
    const uint8_t zeros[20] = {};
    EXPECT_TRUE(QZHash().empty());
    EXPECT_TRUE(QZHash(static_cast<const uint8_t*>(nullptr)).empty());
    EXPECT_TRUE(QZHash(zeros).empty()) << "a set all-zero hash is still empty";
    EXPECT_EQ(QZHash(), QZHash(zeros)) << "the set flag takes no part in equality";
    EXPECT_FALSE(hashOf(kSampleHex).empty());

    QZHash cleared = hashOf(kSampleHex);
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_EQ(cleared, QZHash());

    EXPECT_LT(hashOf("00" + kSampleHex.substr(2)), hashOf(kSampleHex));
    EXPECT_GT(hashOf("ff" + kSampleHex.substr(2)), hashOf(kSampleHex)) << "bytes compare unsigned";
    EXPECT_NE(hashOf(kSampleHex), hashOf(kSampleHex.substr(0, 39) + "5"));
    EXPECT_EQ(&QZHash::emptyHash(), &g_emptyHash);
    EXPECT_TRUE(QZHash::emptyHash().empty());
}

TEST(QZHash, ComputesSha1OfKnownVectors) {
    struct Case {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZHash::computedFrom(c.bytes).toString(), c.hex);
        EXPECT_EQ(QZHash::computedFrom(c.bytes.data(), c.bytes.size()).toString(), c.hex);
        QZHash hash;
        hash.computeFrom(c.bytes);
        EXPECT_EQ(hash.toString(), c.hex);
    }
}

TEST(QZHash, LargeBuffersReachThePlatformWhole) {
    // An address range of more than 4 GiB, reserved but never read: the fake platform only counts.
    const size_t length = (size_t(5) << 30) + 7;
    void* range = ::mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(range, MAP_FAILED);
    QZTest::PlatformScope<LengthRecordingPlatform> scope;
    LengthRecordingPlatform& platform = scope.platform();
    QZHash hash = QZHash::computedFrom(range, length);
    ::munmap(range, length);
    EXPECT_FALSE(hash.empty());
    uint64_t total = 0;
    for (unsigned n : platform.lengths)
        total += n;
    EXPECT_EQ(total, length);
}

TEST(QZHash, BucketStamping) {
    // SHA-1("abc") starts a9 99; the bucket replaces the first 12 bits and keeps the low nibble of byte 1.
    QZHash stamped = QZHash::computedFromAndBucketized("abc", 3, 0x123);
    EXPECT_EQ(stamped.toString(), "12393e364706816aba3e25717850c26c9cd0d89d");
    QZHash again;
    again.computeFromAndBucketize("abc", 3, 0xFFF);
    EXPECT_EQ(again.toString(), "fff93e364706816aba3e25717850c26c9cd0d89d");

    for (uint16_t bucket : {0, 1, 0xABC, 4095}) {
        QZHash id = QZHash::generatedAndBucketized(bucket);
        EXPECT_FALSE(id.empty());
        EXPECT_EQ((id.data()[0] << 4) | (id.data()[1] >> 4), bucket);
        EXPECT_LE(QZHash::getRangeStartForBucket(bucket), id);
        EXPECT_LE(id, QZHash::getRangeEndForBucket(bucket));
    }
}

TEST(QZHash, BucketRanges) {
    struct Case {
        uint16_t bucket;
        const char* start;
        const char* end;
    } cases[] = {
        {0, "0000000000000000000000000000000000000000", "000fffffffffffffffffffffffffffffffffffff"},
        {0xABC, "abc0000000000000000000000000000000000000", "abcfffffffffffffffffffffffffffffffffffff"},
        {4095, "fff0000000000000000000000000000000000000", "ffffffffffffffffffffffffffffffffffffffff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QZHash::getRangeStartForBucket(c.bucket).toString(SerializationFlags(4)), c.start);
        EXPECT_EQ(QZHash::getRangeEndForBucket(c.bucket).toString(), c.end);
    }
    EXPECT_TRUE(QZHash::getRangeStartForBucket(0).empty());
    EXPECT_FALSE(QZHash::getRangeStartForBucket(1).empty());
}

TEST(QZHash, BucketAndDeviceLayout) {
    QZHash link = QZHash::fromBucketAndDeviceId(0xABC, 258);
    EXPECT_EQ(link.toString(), "abc000000000000000000000000000000102"
                               "00bc");
    EXPECT_EQ(link.getDeviceIdFromBucketAndDevice(), 258u);
    EXPECT_EQ(QZHash::fromBucketAndDeviceId(0, 0xFFFFFFFF).toString(), "0000000000000000000000000000ffffffff00bc");
    EXPECT_EQ(QZHash::fromBucketAndDeviceId(0, 0xFFFFFFFF).getDeviceIdFromBucketAndDevice(), 0xFFFFFFFFu);
    EXPECT_FALSE(QZHash::fromBucketAndDeviceId(0, 0).empty());
}

TEST(QZHash, AddAndSubtractCarryRules) {
    const std::string prefix = kSampleHex.substr(0, 34); // bytes 0..16
    struct Case {
        const char* name;
        std::string before;
        bool add;
        uint8_t n;
        std::string after;
    } cases[] = {
        {"subtract 1 borrows from a byte equal to it", prefix + "051201", false, 1, prefix + "051100"},
        {"add 1 carries out of a zero byte", prefix + "051100", true, 1, prefix + "051201"},
        {"subtract 1 from two zero bytes", prefix + "050000", false, 1, prefix + "04ffff"},
        {"add 1 back", prefix + "04ffff", true, 1, prefix + "050000"},
        {"add 3 to a zero byte carries one", prefix + "051200", true, 3, prefix + "051303"},
        {"subtract 3 from 3 borrows one", prefix + "051203", false, 3, prefix + "051100"},
        {"subtract 2 from 5 stops", prefix + "051205", false, 2, prefix + "051203"},
        {"add 0 keeps", prefix + "051205", true, 0, prefix + "051205"},
        {"subtract 0 keeps", prefix + "051205", false, 0, prefix + "051205"},
        {"add wraps with a carry", prefix + "0512ff", true, 2, prefix + "051301"},
        {"subtract 1 from ...01 borrows through every byte", std::string(38, '0') + "01", false, 1,
         std::string(38, 'f') + "00"},
        {"add 1 back through every byte", std::string(38, 'f') + "00", true, 1, std::string(38, '0') + "01"},
    };
    for (const Case& c : cases) {
        QZHash before = hashOf(c.before);
        QZHash after = c.add ? before.add(c.n) : before.subtract(c.n);
        EXPECT_EQ(after.toString(), c.after) << c.name;
    }
    EXPECT_TRUE(QZHash().add(1).empty());
    EXPECT_TRUE(QZHash().subtract(1).empty());
    EXPECT_TRUE(hashOf(kZeros).subtract(5).empty());
}

TEST(QZHash, AddOneUndoesSubtractOne) {
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> pick(0, 3), any(0, 255);
    const int edges[] = {0, 1, 255}; // where the carry rules bite
    for (int round = 0; round < 2000; ++round) {
        std::array<uint8_t, 20> bytes;
        for (uint8_t& b : bytes) {
            int choice = pick(generator);
            b = static_cast<uint8_t>(choice == 3 ? any(generator) : edges[choice]);
        }
        QZHash hash(bytes);
        if (hash.empty())
            continue;
        EXPECT_EQ(hash.subtract(1).add(1), hash) << hash.toString();
    }
}

TEST(QZHash, OnesCompliment) {
    EXPECT_EQ(hashOf(kSampleHex).onesCompliment().toString(), "fefdfcfbfaf9f8f7f6f5f4f3f2f1f0efeeedeceb");
    EXPECT_TRUE(hashOf(std::string(40, 'f')).onesCompliment().empty());
    EXPECT_EQ(QZHash().onesCompliment().toString(), std::string(40, 'f'));
}

TEST(QZHash, GeneratedIsTheSha1OfTwoGuids) {
    QZTest::PlatformScope<ScriptedPlatform> scope;
    ScriptedPlatform& platform = scope.platform();
    platform.guids = {"11111111-2222-3333-4444-555555555555", "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"};
    QZHash expected = QZHash::computedFrom(platform.guids[0] + platform.guids[1]);
    EXPECT_EQ(QZHash::generated(), expected);

    platform.guids = {"first", "second"};
    QZHash hash;
    hash.generate();
    EXPECT_EQ(hash, QZHash::computedFrom(std::string("firstsecond")));

    platform.guids.clear();
    EXPECT_THROW(QZHash::generated(), std::runtime_error);
}

TEST(QZHash, GeneratedIdentifiersDiffer) {
    QZHash a = QZHash::generated(), b = QZHash::generated();
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
}

TEST(QZHash, HashingFailureGivesTheEmptyHash) {
    QZTest::TempDir dir;
    std::string path = dir.path() + "/file";
    std::ofstream(path) << "content";

    QZTest::PlatformScope<ScriptedPlatform> scope;
    ScriptedPlatform& platform = scope.platform();
    platform.hashFails = true;
    EXPECT_TRUE(QZHash::computedFrom(std::string("abc")).empty());
    EXPECT_TRUE(QZHash::computedFromAndBucketized("abc", 3, 0xABC).empty()) << "no bucket stamped on failure";
    EXPECT_TRUE(QZHash::computedFromSimpleFile(QZFSPath(path)).empty());
    QZHash hash = hashOf(kSampleHex);
    hash.computeFrom("abc", 3);
    EXPECT_TRUE(hash.empty());
}

TEST(QZHash, ComputedFromSimpleFile) {
    QZTest::TempDir dir;
    std::string content;
    for (int i = 0; i < 700000; ++i) // spans several 256 KiB chunks and ends inside one
        content.push_back(static_cast<char>(i * 7 + i / 251));
    std::string path = dir.path() + "/big";
    std::ofstream(path, std::ios::binary) << content;
    std::ofstream(dir.path() + "/empty");

    EXPECT_EQ(QZHash::computedFromSimpleFile(QZFSPath(path)), QZHash::computedFrom(content));
    EXPECT_FALSE(QZHash::computedFromSimpleFile(QZFSPath(path)).empty());
    EXPECT_TRUE(QZHash::computedFromSimpleFile(QZFSPath(dir.path() + "/missing")).empty());
    EXPECT_TRUE(QZHash::computedFromSimpleFile(QZFSPath(dir.path() + "/empty")).empty()) << "no stream for empty files";
    EXPECT_TRUE(QZHash::computedFromSimpleFile(QZFSPath()).empty());
}

TEST(QZHash, ComputedFromADisplayStringHashesItsStoredText) {
    QZString::init("en_US", QZFSPath(QZ_TEST_MESSAGES_DIR));
    EXPECT_EQ(QZHash::computedFrom(QZString(std::string("abc"))).toString(),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(QZHash::computedFrom(QZString("Cancel")), QZHash::computedFrom(std::string("Cancel")));
}
