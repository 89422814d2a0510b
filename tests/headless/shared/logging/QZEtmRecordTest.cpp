#include "QZEtmRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The bytes that `write` puts into a record.
template <typename Write> std::vector<uint8_t> encoded(Write write) {
    char* data = nullptr;
    size_t size = 0;
    FILE* file = ::open_memstream(&data, &size);
    {
        QZEtmRecord record(file);
        write(record);
    }
    std::fclose(file);
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

} // namespace

TEST(QZEtmRecord, NumbersAndTextsHaveTheirFileEncodings) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        std::function<void(QZEtmRecord&)> write;
        Bytes bytes;
    };
    const std::string longText(300, 'z');
    const Case cases[] = {
        {"int 0", [](QZEtmRecord& r) { r.varint(uint32_t(0)); }, {0x00}},
        {"int 127", [](QZEtmRecord& r) { r.varint(uint32_t(127)); }, {0x7F}},
        {"int 128", [](QZEtmRecord& r) { r.varint(uint32_t(128)); }, {0x80, 0x01}},
        {"int 300", [](QZEtmRecord& r) { r.varint(uint32_t(300)); }, {0xAC, 0x02}},
        {"int -1", [](QZEtmRecord& r) { r.varint(uint32_t(-1)); }, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"long long -1",
         [](QZEtmRecord& r) { r.varint(uint64_t(-1LL)); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"signed 8-bit enum -1 widens to 5 bytes",
         [](QZEtmRecord& r) { r.varint(uint32_t(int32_t(int8_t(-1)))); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"unsigned 8-bit enum 200 widens to 2 bytes",
         [](QZEtmRecord& r) { r.varint(uint32_t(uint8_t(200))); },
         {0xC8, 0x01}},
        {"float 0.5", [](QZEtmRecord& r) { r.f32(0.5f); }, {0x00, 0x00, 0x00, 0x3F}},
        {"id and word",
         [](QZEtmRecord& r) {
             r.u16(542);
             r.u32(0x00A00001);
         },
         {0x1E, 0x02, 0x01, 0x00, 0xA0, 0x00}},
        {"empty text", [](QZEtmRecord& r) { r.string(StringParam()); }, {0x00}},
        {"measured text", [](QZEtmRecord& r) { r.string(StringParam::nulTerminatedLiteral("ab")); }, {0x02, 'a', 'b'}},
        {"date-time",
         [](QZEtmRecord& r) {
             r.i64(-2);
             r.i32(3600000);
         },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0xEE, 0x36, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encoded(c.write), c.bytes) << c.name;

    const Bytes text = encoded([&](QZEtmRecord& r) {
        r.u8(7);
        r.string(longText); // larger than the record's buffer
        r.u8(9);
    });
    ASSERT_EQ(text.size(), 1u + 2u + 300u + 1u);
    EXPECT_EQ(text[0], 7);
    EXPECT_EQ(text[1], 0xAC);
    EXPECT_EQ(text[2], 0x02);
    EXPECT_EQ(std::string(text.begin() + 3, text.end() - 1), longText);
    EXPECT_EQ(text.back(), 9);
}

TEST(QZEtmRecord, ALengthBeyond32BitsRefusesTheWholeRecord) {
    // The text is never read: its length alone refuses the record.
    static const char byte = 'x';
    const StringParam huge(&byte, size_t(1) << 32);
    const auto bytes = encoded([&](QZEtmRecord& r) {
        r.u16(598);
        r.string(huge);
        EXPECT_FALSE(r.end());
        r.u16(542); // the next record starts afresh
        r.varint(uint32_t(300));
    });
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1E, 0x02, 0xAC, 0x02}));
}

TEST(QZEtmRecord, ARecordLargerThanItsBufferIsWrittenInOnePiece) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0); // every write reaches the file at once
    const std::string text(5000, 'q');
    QZEtmRecord record(file);
    record.u16(594);
    record.string(text);
    EXPECT_EQ(::ftello(file), 0) << "nothing is written before the record ends";
    EXPECT_TRUE(record.end());
    EXPECT_EQ(::ftello(file), off_t(2 + 2 + text.size()));
    std::fclose(file);
}
