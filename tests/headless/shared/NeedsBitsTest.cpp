#include "NeedsBits.h"

#include <gtest/gtest.h>

TEST(NeedsBits, OneBitPerFileTypeFromTheTop) {
    struct Case {
        QZMediaFileType::Enum type;
        NeedsBits bit;
        uint8_t value;
    } cases[] = {
        {QZMediaFileType::NoType, NeedsBits::NoType, 0x80},
        {QZMediaFileType::RAW, NeedsBits::RAW, 0x40},
        {QZMediaFileType::NonRAW, NeedsBits::NonRAW, 0x20},
        {QZMediaFileType::Bundle, NeedsBits::Bundle, 0x10},
        {QZMediaFileType::DisplayImage, NeedsBits::DisplayImage, 0x08},
        {QZMediaFileType::XMP, NeedsBits::XMP, 0x04},
        {QZMediaFileType::Preview, NeedsBits::Preview, 0x02},
        {QZMediaFileType::Thumbnail, NeedsBits::Thumbnail, 0x01},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bit.value(), c.value) << int(c.type);
        EXPECT_EQ(NeedsBits::ofType(c.type), c.bit) << int(c.type);
    }
    EXPECT_EQ(NeedsBits::OriginalsIgnoringXMP,
              NeedsBits::RAW | NeedsBits::NonRAW | NeedsBits::Bundle | NeedsBits::DisplayImage);
    EXPECT_EQ(NeedsBits::OriginalsAndXMP, NeedsBits::OriginalsIgnoringXMP | NeedsBits::XMP);
    EXPECT_EQ(NeedsBits::AnyFiles, ~NeedsBits::NoType);
    EXPECT_EQ(needsBits_to_int(NeedsBits::AnyFiles), 127);
    EXPECT_EQ(needsBits_to_int(NeedsBits::None), 0);
}

// A type outside 0 to 7 has no bit: no shift by a negative or oversized count.
TEST(NeedsBits, TypesOutsideTheFileTypesHaveNoBit) {
    for (int type : {-128, -2, -1, 8, 9, 127})
        EXPECT_EQ(NeedsBits::ofType(QZMediaFileType::Enum(type)), NeedsBits::None) << type;
}

TEST(NeedsBits, LettersInFixedOrder) {
    struct Case {
        uint8_t bits;
        const char* text;
    } cases[] = {
        {0x00, "--"}, {0x80, "Q"},  {0x40, "R"},        {0x7C, "RNBXD"},   {0x0C, "XD"},
        {0x03, "PT"}, {0x81, "TQ"}, {0xFF, "RNBXDPTQ"}, {0x7F, "RNBXDPT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsBits(c.bits).toString(), c.text) << int(c.bits);
}
