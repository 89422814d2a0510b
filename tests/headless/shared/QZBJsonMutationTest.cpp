// Damaged and cut documents walked with every iterator and reader; the sanitizers catch any read outside them.
#include "QZBJsonExercise.h"
#include "QZBJsonLazyBuffer.h"
#include "QZBJsonMutate.h"
#include "QZBJsonTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

// Documents shaped like the ones the system stores and sends.
std::vector<std::vector<uint8_t>> seedDocuments() {
    std::array<uint8_t, 20> hashBytes{};
    uint8_t stampBytes[33];
    for (size_t i = 0; i < 33; ++i)
        stampBytes[i] = static_cast<uint8_t>(0x80 + i);
    for (size_t i = 0; i < 20; ++i)
        hashBytes[i] = static_cast<uint8_t>(i * 7 + 1);

    std::vector<std::vector<uint8_t>> seeds;
    const auto keep = [&seeds](const QZBJson& doc) { seeds.emplace_back(doc.bytes().begin(), doc.bytes().end()); };

    Writer record;
    record.Type(BJsonType::Object);
    record.Int32(1, 5);
    record.Int64(2, -123456789012);
    record.String(3, std::string("IMG_0001.JPG"));
    record.QZHash(4, QZHash(hashBytes));
    record.QZTRev(5, QZTRev(stampBytes));
    record.Double(6, 0.1);
    record.Double(7, 1.5f);
    record.Uint64(300, UINT64_MAX);
    record.Fixed32(2047, 0xDEADBEEF);
    record.Binary(9, "\x00\x01\x02", 3);
    record.Type(10, BJsonType::Array);
    for (int i = 0; i < 5; ++i)
        record.Int32(i * 100);
    record.Type(BJsonType::Object);
    record.Bool(1, true);
    record.Type(BJsonType::End);
    record.Type(BJsonType::End);
    record.Type(11, BJsonType::Object);
    record.Int32(1, 1);
    record.Separator(2);
    record.Int32(1, 2);
    record.Separator(2);
    record.String(1, std::string(200, 'x'));
    record.Type(BJsonType::End);
    record.Type(BJsonType::End);
    keep(record);

    Writer members;
    members.Int32(1, 7);
    members.String(2, std::string("bare"));
    members.Type(8, BJsonType::Array);
    members.Type(BJsonType::Array);
    members.Type(BJsonType::Array);
    members.Type(BJsonType::End);
    members.Type(BJsonType::End);
    members.Type(BJsonType::End);
    keep(members);

    // Long-form heads on ends and separators, padded numbers: legal, though our writer never makes them.
    seeds.push_back(QZBJsonTest::bytes("09 8E 01 12 05 83 05 80 80 00 68 01 8A 00 22 07 8A 00"));
    return seeds;
}

// The document in a heap block of exactly its size, so that the address sanitizer flags the first byte past it.
std::string exerciseExact(const std::vector<uint8_t>& b) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[b.size() + (b.empty() ? 1 : 0)]);
    std::copy(b.begin(), b.end(), exact.get());
    return QZBJsonTest::exercise(exact.get(), b.size());
}

} // namespace

TEST(QZBJsonMutation, SeedsReadCleanAndEveryCutIsSafe) {
    for (const std::vector<uint8_t>& seed : seedDocuments()) {
        QZBJsonTest::FaultWatch faults;
        ASSERT_EQ(exerciseExact(seed), "");
        EXPECT_EQ(faults.count(), 0u) << faults.last() << ": " << QZBJsonTest::hex(seed);
        for (size_t cut = 0; cut < seed.size(); ++cut) {
            const std::vector<uint8_t> prefix(seed.begin(), seed.begin() + static_cast<long>(cut));
            ASSERT_EQ(exerciseExact(prefix), "") << QZBJsonTest::hex(prefix);
        }
    }
}

TEST(QZBJsonMutation, RandomlyDamagedDocuments) {
    const std::vector<std::vector<uint8_t>> seeds = seedDocuments();
    std::mt19937 rng(20240611);
    for (int round = 0; round < 6000; ++round) {
        std::vector<uint8_t> doc = seeds[static_cast<size_t>(round) % seeds.size()];
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i)
            QZBJsonTest::mutate(doc, rng);
        ASSERT_EQ(exerciseExact(doc), "") << "round " << round << ": " << QZBJsonTest::hex(doc);
    }
}

TEST(QZBJsonMutation, RandomBytes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> doc(std::uniform_int_distribution<size_t>(0, 48)(rng));
        for (uint8_t& b : doc)
            b = static_cast<uint8_t>(rng());
        ASSERT_EQ(exerciseExact(doc), "") << "round " << round << ": " << QZBJsonTest::hex(doc);
    }
}
