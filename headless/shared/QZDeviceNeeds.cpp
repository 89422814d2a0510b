// Packing, unpacking and the text form of one device's needs.
#include "QZDeviceNeeds.h"

uint64_t QZDeviceNeeds::toStoredValue() const {
    const auto byte = [](NeedsBits bits, int index) { return static_cast<uint64_t>(bits.value()) << (8 * index); };
    return byte(Latest | CanGenerate, 0) | byte(Policy | HardWant, 1) | byte(SoftWant | HardWant, 2) |
           byte(Stale | CanGenerate, 3) | byte(CantParse, 4) | byte(HardDontWant, 5);
}

QZDeviceNeeds QZDeviceNeeds::fromStoredValue(uint64_t value) {
    const auto byte = [value](int index) { return NeedsBits(static_cast<uint8_t>(value >> (8 * index))); };
    const NeedsBits s0 = byte(0), s1 = byte(1), s2 = byte(2), s3 = byte(3);
    QZDeviceNeeds needs;
    needs.Latest = s0 & ~s3;
    needs.Stale = s3 & ~s0;
    needs.CanGenerate = s0 & s3;
    needs.Policy = s1 & ~s2;
    needs.SoftWant = s2 & ~s1;
    needs.HardWant = s1 & s2;
    needs.CantParse = byte(4);
    needs.HardDontWant = byte(5);
    return needs;
}

std::string QZDeviceNeeds::toString() const {
    return "Policy:" + Policy.toString() + ",SoftWant:" + SoftWant.toString() + ",HardWant:" + HardWant.toString() +
           ",HardDontWant:" + HardDontWant.toString() + ",Latest:" + Latest.toString() + ",Stale:" + Stale.toString() +
           ",CanGenerate:" + CanGenerate.toString() + ",CantParse:" + CantParse.toString();
}
