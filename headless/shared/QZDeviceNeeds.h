// QZDeviceNeeds: what one device holds and wants of a media item's renditions, as eight need-bit sets. Stored as
// one unsigned binary JSON integer of six significant bytes (byte 0 least significant):
//
//   0  Latest | CanGenerate      3  Stale | CanGenerate
//   1  Policy | HardWant         2  SoftWant | HardWant
//   4  CantParse                 5  HardDontWant
//
// so per rendition bytes 0 and 3 hold one of Latest (1,0), Stale (0,1), CanGenerate (1,1), and bytes 1 and 2
// one of Policy (1,0), SoftWant (0,1), HardWant (1,1). Other combinations read back as these formulas give.
#pragma once

#include "NeedsBits.h"
#include "QZBJsonCheckedIterator.h"
#include "QZBJsonRWBase.h"

#include <cstdint>
#include <string>

struct QZDeviceNeeds {
    NeedsBits Latest;       // held in the latest version
    NeedsBits Policy;       // wanted by the device's policy
    NeedsBits SoftWant;     // wanted softly, beyond the policy
    NeedsBits Stale;        // held in an older version
    NeedsBits CanGenerate;  // the device can generate it
    NeedsBits HardWant;     // explicitly wanted
    NeedsBits CantParse;    // the device could not parse it
    NeedsBits HardDontWant; // explicitly not wanted

    // All fields empty.
    constexpr QZDeviceNeeds() = default;
    // The needs stored in the element at `it`: its unsigned integer value unpacked; an element of any other type,
    // or no element (at the end), reads as 0. Never allocates.
    explicit QZDeviceNeeds(const QZBJsonCheckedIterator& it) : QZDeviceNeeds(fromStoredValue((*it).asUint64())) {}

    // The six-byte stored value, and the needs a stored value unpacks to (bytes 6 and 7 are ignored).
    uint64_t toStoredValue() const;
    static QZDeviceNeeds fromStoredValue(uint64_t value);

    // Writes the stored value as an unsigned integer with key 1, in the writer's shortest form.
    template <class Buffer> void serializeToBJson(QZBJsonRWBase<Buffer>& writer) const {
        writer.Uint64(1, toStoredValue());
    }

    // "Policy:..,SoftWant:..,HardWant:..,HardDontWant:..,Latest:..,Stale:..,CanGenerate:..,CantParse:..", each
    // part the NeedsBits text.
    std::string toString() const;

    friend constexpr bool operator==(const QZDeviceNeeds&, const QZDeviceNeeds&) = default;
};

// Needs with every field empty: what a device without an entry has.
inline constexpr QZDeviceNeeds g_emptyDevice{};
