// Helpers of the file-record tests: bytes held in a heap block of exactly their size (so that the address
// sanitizer flags the first read past them), writing a record's members to hex, and random damage for the
// mutation tests.
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace QZFileRecordTest {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

class ExactBytes {
public:
    explicit ExactBytes(const std::vector<uint8_t>& b) : size_(b.size()), data_(new uint8_t[b.size() ? b.size() : 1]) {
        std::copy(b.begin(), b.end(), data_.get());
    }
    explicit ExactBytes(std::string_view hexText) : ExactBytes(QZBJsonTest::bytes(hexText)) {}
    QZBJsonView view() const { return size_ ? QZBJsonView(data_.get(), data_.get() + size_) : QZBJsonView(); }
    const uint8_t* at(size_t offset) const { return data_.get() + offset; }
    size_t size() const { return size_; }

private:
    size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

// The hex text of what `record.serializeToBJson` writes.
template <class Record> std::string written(const Record& record) {
    Writer w;
    record.serializeToBJson(w);
    return QZBJsonTest::hex(w.bytes());
}

template <class Record> std::vector<uint8_t> writtenBytes(const Record& record) {
    Writer w;
    record.serializeToBJson(w);
    return std::vector<uint8_t>(w.bytes().begin(), w.bytes().end());
}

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

// Runs `check` on `rounds` damaged copies of the seeds (1 to 4 changes each, fixed seed) and on every cut of
// each seed; `check` gets the bytes in an exact-size block and returns "" or what went wrong.
template <class Check>
std::string mutationRounds(const std::vector<std::vector<uint8_t>>& seeds, int rounds, uint32_t seed, Check check) {
    for (const std::vector<uint8_t>& s : seeds)
        for (size_t cut = 0; cut <= s.size(); ++cut) {
            const std::string fault = check(ExactBytes(std::vector<uint8_t>(s.begin(), s.begin() + long(cut))));
            if (!fault.empty())
                return fault + " (cut " + std::to_string(cut) + " of " + QZBJsonTest::hex(s) + ")";
        }
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        std::vector<uint8_t> doc = seeds[static_cast<size_t>(round) % seeds.size()];
        for (int i = 0; i <= round % 4; ++i)
            mutate(doc, rng);
        const std::string fault = check(ExactBytes(doc));
        if (!fault.empty())
            return fault + " (round " + std::to_string(round) + ": " + QZBJsonTest::hex(doc) + ")";
    }
    return "";
}

} // namespace QZFileRecordTest
