// Helpers of the file-record tests: bytes held in a heap block of exactly their size (so that the address
// sanitizer flags the first read past them), writing a record's members to hex, and the rounds of
// random damage of the mutation tests.
#pragma once

#include "QZBJsonMutate.h"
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
            QZBJsonTest::mutate(doc, rng);
        const std::string fault = check(ExactBytes(doc));
        if (!fault.empty())
            return fault + " (round " + std::to_string(round) + ": " + QZBJsonTest::hex(doc) + ")";
    }
    return "";
}

} // namespace QZFileRecordTest
