// NeedsBits: one bit per media file type, a one-byte set of renditions of a media item (the type t has the bit
// 1 << (7 - t)). The needs of a device are eight such sets.
#pragma once

#include "QZMediaFileType.h"

#include <cstdint>
#include <string>

class NeedsBits {
public:
    static const NeedsBits NoType;
    static const NeedsBits RAW;
    static const NeedsBits NonRAW;
    static const NeedsBits Bundle;
    static const NeedsBits DisplayImage;
    static const NeedsBits XMP;
    static const NeedsBits Preview;
    static const NeedsBits Thumbnail;
    static const NeedsBits OriginalsIgnoringXMP; // RAW, NonRAW, Bundle, DisplayImage
    static const NeedsBits OriginalsAndXMP;      // the above and XMP
    static const NeedsBits AnyFiles;             // every type but NoType
    static const NeedsBits None;

    constexpr NeedsBits() = default;
    constexpr explicit NeedsBits(uint8_t bits) : bits_(bits) {}

    // The bit of `type`; None for a value outside NoType to Thumbnail, which has no bit.
    static constexpr NeedsBits ofType(QZMediaFileType::Enum type) {
        return QZMediaFileType::isFileType(type) ? NeedsBits(static_cast<uint8_t>(1u << (7 - type))) : NeedsBits();
    }

    constexpr uint8_t value() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    // True when any bit of `other` is set here.
    constexpr bool intersects(NeedsBits other) const { return (bits_ & other.bits_) != 0; }

    // The letters of the set bits in the order R N B X D P T Q (RAW, NonRAW, Bundle, XMP, DisplayImage, Preview,
    // Thumbnail, NoType); "--" when no bit is set.
    std::string toString() const;

    friend constexpr NeedsBits operator|(NeedsBits a, NeedsBits b) { return NeedsBits(uint8_t(a.bits_ | b.bits_)); }
    friend constexpr NeedsBits operator&(NeedsBits a, NeedsBits b) { return NeedsBits(uint8_t(a.bits_ & b.bits_)); }
    friend constexpr NeedsBits operator~(NeedsBits a) { return NeedsBits(uint8_t(~a.bits_)); }
    NeedsBits& operator|=(NeedsBits other) { return *this = *this | other; }
    NeedsBits& operator&=(NeedsBits other) { return *this = *this & other; }
    friend constexpr bool operator==(NeedsBits, NeedsBits) = default;

private:
    uint8_t bits_ = 0;
};

inline constexpr NeedsBits NeedsBits::NoType{0x80};
inline constexpr NeedsBits NeedsBits::RAW{0x40};
inline constexpr NeedsBits NeedsBits::NonRAW{0x20};
inline constexpr NeedsBits NeedsBits::Bundle{0x10};
inline constexpr NeedsBits NeedsBits::DisplayImage{0x08};
inline constexpr NeedsBits NeedsBits::XMP{0x04};
inline constexpr NeedsBits NeedsBits::Preview{0x02};
inline constexpr NeedsBits NeedsBits::Thumbnail{0x01};
inline constexpr NeedsBits NeedsBits::OriginalsIgnoringXMP{0x78};
inline constexpr NeedsBits NeedsBits::OriginalsAndXMP{0x7C};
inline constexpr NeedsBits NeedsBits::AnyFiles{0x7F};
inline constexpr NeedsBits NeedsBits::None{0x00};

// The byte as an int, for trace events.
constexpr int needsBits_to_int(NeedsBits bits) {
    return bits.value();
}
