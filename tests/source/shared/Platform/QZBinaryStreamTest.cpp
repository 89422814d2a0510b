#include "QZBinaryStream.h"

#include "QZDateTime.h"
#include "QZHash.h"
#include "QZString.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const QZBinaryStream& stream) {
    return Bytes(stream.buffer(), stream.buffer() + stream.length());
}

QZHash sampleHash() {
    std::array<uint8_t, QZHash::kSize> bytes;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return QZHash(bytes);
}

} // namespace

// These bytes feed stored identity hashes: each must stay exactly as it is.
TEST(QZBinaryStream, WritesTheIdentityLayout) {
    Bytes hashBytes = {0x01};
    for (uint8_t i = 0; i < QZHash::kSize; ++i)
        hashBytes.push_back(static_cast<uint8_t>(0xA0 + i));

    struct Case {
        const char* name;
        std::function<void(QZBinaryStream&)> write;
        Bytes bytes;
    } cases[] = {
        {"unsigned", [](QZBinaryStream& s) { s.add(0x01020304u); }, {0x04, 0x03, 0x02, 0x01}},
        {"negative int", [](QZBinaryStream& s) { s.add(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"device id", [](QZBinaryStream& s) { s.add(QZDeviceId::SocialMedia); }, {0x01, 0x7F, 0x00, 0x00}},
        {"float", [](QZBinaryStream& s) { s.add(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"false", [](QZBinaryStream& s) { s.add(false); }, {0x00}},
        {"true", [](QZBinaryStream& s) { s.add(true); }, {0x01}},
        {"long long",
         [](QZBinaryStream& s) { s.addBasicType<long long>(0x0102030405060708LL); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"negative long long",
         [](QZBinaryStream& s) { s.addBasicType<long long>(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"unsigned char", [](QZBinaryStream& s) { s.addBasicType<unsigned char>(0xAB); }, {0xAB}},
        {"date-time without its zone offset",
         [](QZBinaryStream& s) { s.add(QZDateTime::fromUnixEpochMS(1000, 3'600'000)); },
         {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"date-time before 1970",
         [](QZBinaryStream& s) { s.add(QZDateTime::fromUnixEpochMS(-1, 0)); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty hash", [](QZBinaryStream& s) { s.add(QZHash()); }, {0x00}},
        {"hash", [](QZBinaryStream& s) { s.add(sampleHash()); }, hashBytes},
        {"text", [](QZBinaryStream& s) { s.add(std::string("abc")); }, {0x03, 0x61, 0x62, 0x63}},
        {"empty text", [](QZBinaryStream& s) { s.add(std::string()); }, {0x00}},
        {"display string",
         [](QZBinaryStream& s) { s.add(QZString(std::string("\xC3\xA9t\xC3\xA9"))); },
         {0x05, 0xC3, 0xA9, 0x74, 0xC3, 0xA9}},
        {"fields appended in order",
         [](QZBinaryStream& s) {
             s.add(true);
             s.add(std::string("x"));
             s.add(7u);
         },
         {0x01, 0x01, 0x78, 0x07, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        QZBinaryStream stream;
        c.write(stream);
        EXPECT_EQ(bytesOf(stream), c.bytes) << c.name;
        EXPECT_EQ(stream.position(), c.bytes.size()) << c.name;
    }
}

TEST(QZBinaryStream, PrefixesTextWithItsLengthLoopingWhileAbove128) {
    struct Case {
        size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},           {127, {0x7F}},
        {128, {0x80}},         {129, {0x81, 0x01}},
        {255, {0xFF, 0x01}},   {256, {0x80, 0x02}},
        {16384, {0x80, 0x80}}, {16385, {0x81, 0x80}},
        {16511, {0xFF, 0x80}}, {16512, {0x80, 0x81, 0x01}},
    };
    for (const Case& c : cases) {
        QZBinaryStream stream;
        stream.add(std::string(c.length, 'q'));
        const Bytes bytes = bytesOf(stream);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.back(), c.length ? 'q' : 0x00) << c.length;
    }
}

TEST(QZBinaryStream, AllocatesOnFirstWriteAndDoublesAsItGrows) {
    QZBinaryStream stream;
    EXPECT_FALSE(stream.hasBuffer());
    EXPECT_EQ(stream.capacity(), 0u);
    EXPECT_FALSE(stream.doesBufferHaveLeft(1));

    stream.addBasicType<unsigned char>(0);
    EXPECT_TRUE(stream.hasBuffer());
    EXPECT_TRUE(stream.ownsBuffer());
    EXPECT_EQ(stream.capacity(), 256u);
    for (int i = 1; i < 257; ++i)
        stream.addBasicType<unsigned char>(static_cast<unsigned char>(i));
    EXPECT_EQ(stream.capacity(), 512u);
    ASSERT_EQ(stream.length(), 257u);
    for (size_t i = 0; i < 257; ++i)
        ASSERT_EQ(stream.buffer()[i], static_cast<uint8_t>(i)) << "data kept across growth, byte " << i;

    QZBinaryStream sized(10);
    EXPECT_EQ(sized.capacity(), 10u);
    EXPECT_TRUE(sized.doesBufferHaveLeft(10));
    EXPECT_FALSE(sized.doesBufferHaveLeft(11));
    sized.add(std::string(40, 'z'));
    EXPECT_EQ(sized.capacity(), 80u) << "doubled until it fits";
    EXPECT_EQ(sized.length(), 41u);

    QZBinaryStream bumped;
    bumped.bumpSize();
    EXPECT_EQ(bumped.capacity(), 256u);
    bumped.bumpSize();
    EXPECT_EQ(bumped.capacity(), 512u);
}

TEST(QZBinaryStream, ReadsLittleEndianValuesFromBorrowedBytes) {
    const Bytes source = {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0xAA, 0xBB, 0xCC};
    QZBinaryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    EXPECT_TRUE(stream.hasBuffer());
    EXPECT_FALSE(stream.ownsBuffer());
    EXPECT_EQ(stream.buffer(), source.data()) << "borrowed, not copied";
    EXPECT_EQ(stream.capacity(), source.size());
    EXPECT_EQ(stream.length(), source.size());

    bool ok = false;
    EXPECT_EQ(stream.readUInt(ok), 0x01020304u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(stream.readFloat(ok), 1.0f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(stream.position(), 8u);

    // Three bytes are left: too few for either reader.
    EXPECT_EQ(stream.readUInt(ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stream.readFloat(ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stream.position(), 8u) << "a failed read leaves the cursor";
}

TEST(QZBinaryStream, ReadsNothingBeyondTheData) {
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {{"no bytes", {}}, {"one byte", {0x01}}, {"three bytes", {0x01, 0x02, 0x03}}};
    for (const Case& c : cases) {
        // Exactly sized on the heap, so that a read past the end is a sanitizer report.
        const auto copy = std::make_unique<uint8_t[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
        QZBinaryStream stream(c.bytes.empty() ? nullptr : copy.get(), static_cast<uint32_t>(c.bytes.size()));
        bool ok = true;
        EXPECT_EQ(stream.readUInt(ok), 0u) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }

    // A written stream has room beyond its data; the cursor stands at the end of the data, so nothing is read.
    QZBinaryStream written;
    written.add(5u);
    bool ok = true;
    EXPECT_EQ(written.readUInt(ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(written.position(), 4u);

    QZBinaryStream none(nullptr, 100);
    EXPECT_FALSE(none.hasBuffer());
    EXPECT_EQ(none.readUInt(ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(QZBinaryStream, WritingOverBorrowedBytesLeavesThemUntouched) {
    const Bytes source = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    const Bytes original = source;
    QZBinaryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    bool ok = false;
    EXPECT_EQ(stream.readUInt(ok), 1u);

    stream.add(0xFFFFFFFFu); // overwrites the second value in the stream's own copy
    EXPECT_TRUE(stream.ownsBuffer());
    EXPECT_NE(stream.buffer(), source.data());
    EXPECT_EQ(source, original);
    EXPECT_EQ(bytesOf(stream), (Bytes{0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));

    stream.add(true); // appends
    EXPECT_EQ(stream.length(), 9u);
    EXPECT_EQ(stream.buffer()[8], 0x01);
}
