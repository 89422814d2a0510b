// Random damage for the mutation tests of binary JSON documents and of the records stored in them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace QZBJsonTest {

// One random change: a byte replaced, flipped, inserted or removed, the bytes cut, or a slice repeated.
inline void mutate(std::vector<uint8_t>& b, std::mt19937& rng) {
    const auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n)(rng); };
    const auto anyByte = [&rng] { return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng)); };
    switch (pick(5)) {
    case 0:
        if (!b.empty())
            b[pick(b.size() - 1)] = anyByte();
        break;
    case 1:
        if (!b.empty())
            b[pick(b.size() - 1)] ^= static_cast<uint8_t>(1u << pick(7));
        break;
    case 2:
        b.insert(b.begin() + static_cast<long>(pick(b.size())), anyByte());
        break;
    case 3:
        if (!b.empty())
            b.erase(b.begin() + static_cast<long>(pick(b.size() - 1)));
        break;
    case 4:
        b.resize(pick(b.size()));
        break;
    default: {
        const size_t from = pick(b.size());
        const size_t to = from + pick(std::min<size_t>(8, b.size() - from));
        const std::vector<uint8_t> slice(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
        b.insert(b.begin() + static_cast<long>(pick(b.size())), slice.begin(), slice.end());
        break;
    }
    }
}

} // namespace QZBJsonTest
