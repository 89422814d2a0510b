#include "QZTRev.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono;

const std::string kIdHex = "0102030405060708090a0b0c0d0e0f1011121314";

// A stamp built byte by byte: id, then version, time and device big-endian, then the kind.
QZTRev stamp(uint32_t version, uint32_t time, uint32_t device, uint8_t kind, uint8_t firstIdByte = 1) {
    std::array<uint8_t, 33> bytes;
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    bytes[0] = firstIdByte;
    for (int i = 0; i < 4; ++i) {
        bytes[20 + i] = static_cast<uint8_t>(version >> (24 - 8 * i));
        bytes[24 + i] = static_cast<uint8_t>(time >> (24 - 8 * i));
        bytes[28 + i] = static_cast<uint8_t>(device >> (24 - 8 * i));
    }
    bytes[32] = kind;
    return QZTRev(bytes.data());
}

QZSystemTime at(sys_days day, microseconds sinceMidnight = {}) {
    return day + sinceMidnight;
}

} // namespace

TEST(QZTRev, ByteLayoutAndFields) {
    QZTRev rev = stamp(0x0A0B0C0D, 0x11223344, 0x00000102, 0x2A);
    EXPECT_EQ(rev.toString(), kIdHex + "0a0b0c0d"
                                       "11223344"
                                       "00000102"
                                       "2a");
    EXPECT_EQ(rev.getOrev(), 0x0A0B0C0Du);
    EXPECT_EQ(rev.getQuozelTime(), 0x11223344u);
    EXPECT_EQ(rev.getDeviceId(), QZDeviceId(258));
    EXPECT_EQ(rev.getKindCode(), 0x2A);
    EXPECT_EQ(rev.getHashId().toString(), kIdHex);
    EXPECT_EQ(QZHash(rev.getRawId()).toString(), kIdHex);

    rev.setOrev(0xFFFFFFFE);
    rev.setQuozelTime(7);
    rev.setKindCode(3);
    EXPECT_EQ(rev.toString(), kIdHex + "fffffffe"
                                       "00000007"
                                       "00000102"
                                       "03");
    EXPECT_EQ(rev.toSQLString(), "x'" + kIdHex +
                                     "fffffffe"
                                     "00000007"
                                     "00000102"
                                     "03'");
    EXPECT_EQ(rev.toTraceString(), kIdHex + "-fffffffe-00000007-00000102-03");
}

TEST(QZTRev, KindAndVersionIsTheTailOfTheStamp) {
    QZTRev rev = stamp(5, 6, 7, 8);
    QZTRevKindAndVersion tail = rev.getTRevKindAndVersion();
    EXPECT_EQ(tail.toSQLString(), "x'00000005000000060000000708'");
    EXPECT_FALSE(tail.empty());

    QZTRev rebuilt(QZHash::fromHashString(kIdHex), tail);
    EXPECT_EQ(rebuilt, rev);
    QZTRev fromArray(rev.getRawId(), tail);
    EXPECT_EQ(fromArray, rev);
    EXPECT_EQ(QZTRev(QZHash(), tail).toString(), std::string(40, '0') + "00000005000000060000000708")
        << "an empty hash gives a zero id";

    QZTRev other = stamp(1, 1, 1, 1);
    other.setTRevKindAndVersion(tail);
    EXPECT_EQ(other, rev);

    tail.clear();
    EXPECT_TRUE(tail.empty());
    EXPECT_EQ(tail, g_emptyKindAndVersion);
    EXPECT_EQ(tail.toSQLString(), "x'" + std::string(26, '0') + "'");
}

TEST(QZTRev, NewStamps) {
    const uint32_t before = QZTRev::getNewTimeStamp();
    QZTRev fromHash(QZHash::fromHashString(kIdHex), 9, QZDeviceId(258));
    QZTRev fromNumber(0x01020304u, 9, QZDeviceId(258));
    const uint32_t after = QZTRev::getNewTimeStamp();

    for (const QZTRev& rev : {fromHash, fromNumber}) {
        EXPECT_EQ(rev.getOrev(), 1u);
        EXPECT_GE(rev.getQuozelTime(), before);
        EXPECT_LE(rev.getQuozelTime(), after);
        EXPECT_EQ(rev.getDeviceId(), QZDeviceId(258));
        EXPECT_EQ(rev.getKindCode(), 9);
    }
    EXPECT_EQ(fromHash.getHashId().toString(), kIdHex);
    EXPECT_EQ(fromNumber.getHashId().toString(), "04030201" + std::string(32, '0')) << "least significant first";
    EXPECT_GT(before, 400'000'000u) << "program time of a clock after 2024";
}

TEST(QZTRev, Next) {
    const uint32_t now = QZTRev::getNewTimeStamp();
    struct Case {
        const char* name;
        uint32_t version, time, increment;
        uint32_t nextVersion;
        uint32_t minTime, maxTime;
    } cases[] = {
        {"increment 1", 1, 0, 1, 2, now, now + 2},
        {"increment 0 keeps the version", 1, 0, 0, 1, now, now + 2},
        {"0xFFFFFFFF is never advanced", 0xFFFFFFFF, 0, 1, 0xFFFFFFFF, now, now + 2},
        {"the version wraps", 0xFFFFFFFE, 0, 5, 3, now, now + 2},
        {"a future time gives that time + 1", 7, now + 1000, 1, 8, now + 1001, now + 1001},
        {"the same second gives + 1", 7, now + 2, 1, 8, now + 3, now + 3},
    };
    for (const Case& c : cases) {
        QZTRev rev = stamp(c.version, c.time, 5, 1);
        QZTRev next = rev.next(QZDeviceId(9), 4, c.increment);
        EXPECT_EQ(next.getOrev(), c.nextVersion) << c.name;
        EXPECT_GE(next.getQuozelTime(), c.minTime) << c.name;
        EXPECT_LE(next.getQuozelTime(), c.maxTime) << c.name;
        EXPECT_EQ(next.getDeviceId(), QZDeviceId(9)) << c.name;
        EXPECT_EQ(next.getKindCode(), 4) << c.name;
        EXPECT_EQ(next.getHashId(), rev.getHashId()) << c.name;
    }
}

TEST(QZTRev, Ordering) {
    const QZTRev base = stamp(2, 2, 2, 2);
    struct Case {
        const char* name;
        QZTRev other;
        int quick; // quickRevisionCompare(base, other)
    } cases[] = {
        {"equal", stamp(2, 2, 2, 2), 0},
        {"id only", stamp(2, 2, 2, 2, 0xFF), 0},
        {"version first", stamp(1, 9, 9, 9), 1},
        {"then time", stamp(2, 3, 0, 0), -1},
        {"then device", stamp(2, 2, 1, 9), 1},
        {"then kind", stamp(2, 2, 2, 3), -1},
        {"unsigned bytes", stamp(0x80000000, 0, 0, 0), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.quickRevisionCompare(c.other), c.quick) << c.name;
        EXPECT_EQ(c.other.quickRevisionCompare(base), -c.quick) << c.name;
    }
    EXPECT_TRUE(stamp(9, 9, 9, 9, 0x01) < stamp(1, 1, 1, 1, 0x02)) << "the id orders first";
    EXPECT_FALSE(stamp(1, 1, 1, 1, 0x02) < stamp(9, 9, 9, 9, 0x01));
    EXPECT_TRUE(stamp(2, 2, 2, 2) == base);
    EXPECT_TRUE(stamp(2, 2, 2, 3) != base);
}

TEST(QZTRev, TextFormsHaveFixedLengths) {
    QZTRev empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, g_emptyTRev);
    EXPECT_TRUE(empty.getHashId().empty());
    EXPECT_EQ(empty.toTraceString(), std::string(40, '0') + "-00000000-00000000-00000000-00");
    EXPECT_EQ(empty.toString(), std::string(66, '0'));
    EXPECT_EQ(empty.toString(true), std::string(44, 'A'));

    QZTRev full = stamp(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF, 0xFF);
    EXPECT_FALSE(full.empty());
    EXPECT_EQ(full.toString().size(), 66u);
    EXPECT_EQ(full.toString(true).size(), 44u);
    EXPECT_EQ(full.toString(true).find('='), std::string::npos);
    EXPECT_EQ(stamp(1, 2, 3, 4).toString(true), "AQIDBAUGBwgJCgsMDQ4PEBESExQAAAABAAAAAgAAAAME");
}

TEST(QZTRev, ProgramTime) {
    const sys_days y2012 = sys_days{year{2012} / 1 / 1};
    struct Case {
        const char* name;
        QZSystemTime time;
        uint32_t seconds;
    } cases[] = {
        {"the epoch", at(y2012), 0},
        {"truncated toward zero", at(y2012, microseconds(999'999)), 0},
        {"one second", at(y2012, seconds(1)), 1},
        {"the cutoff day", at(sys_days{year{2069} / 12 / 31}), 1'830'297'600},
        {"a time before 2012 clamps to 0", at(y2012, -seconds(1)), 0},
        {"the Unix epoch clamps to 0", at(sys_days{}), 0},
        {"the last second that fits", at(y2012, seconds(0xFFFFFFFFll)), 0xFFFFFFFF},
        {"later clamps to the largest", at(y2012, seconds(0x100000000ll)), 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(systemTimeToQuozelTime(c.time), c.seconds) << c.name;

    EXPECT_EQ(quozel_epoch, y2012);
    EXPECT_EQ(quozel_cutoff, sys_days{year{2069} / 12 / 31});
    EXPECT_EQ(unix_epoch, sys_days{year{1970} / 1 / 1});
    EXPECT_EQ(quozelTimeToSystemTime(0), at(y2012));
    EXPECT_EQ(quozelTimeToSystemTime(86400), at(y2012 + days(1)));
    EXPECT_EQ(systemTimeToQuozelTime(quozelTimeToSystemTime(123456789)), 123456789u);

    EXPECT_EQ(stamp(1, 0, 1, 1).getUnixTime(), 1'325'376'000);
    EXPECT_EQ(stamp(1, 0xFFFFFFFF, 1, 1).getUnixTime(), 1'325'376'000ll + 0xFFFFFFFFll) << "no wrap after 2038";
}
