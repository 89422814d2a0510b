#include "Interner.h"
#include "QZHash.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

QZHash hashNumber(int n) {
    std::array<uint8_t, 20> bytes{};
    bytes[0] = uint8_t(n);
    bytes[1] = uint8_t(n >> 8);
    bytes[19] = 1;
    return QZHash(bytes);
}

// The bookkeeping records written after the header, as "id:text:number".
std::vector<std::string> bindings(const std::vector<QZEtmDecodedRecord>& all) {
    std::vector<std::string> result;
    bool headerDone = false;
    for (const QZEtmDecodedRecord& record : all) {
        if (!headerDone) {
            headerDone = record.info->id == 68;
            continue;
        }
        if (record.info->id == 3 || record.info->id == 5)
            result.push_back(std::to_string(record.info->id) + ":" + record.args[0].text + ":" +
                             std::to_string(record.args[1].number));
    }
    return result;
}

} // namespace

class InternerTest : public QZTraceFixture {
protected:
    void SetUp() override {
        QZTraceFixture::SetUp();
        QZInstrumentation::EnableEtm(1);
    }
    unsigned char shortString(const std::string& text) {
        std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
        return interner().InternStringShortTerm(text);
    }
    unsigned char shortHash(const QZHash& hash) {
        std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
        return interner().InternHashShortTerm(hash);
    }
};

TEST_F(InternerTest, ShortTermStringsTakeSlotsOneToSixtyThreeThenStartOver) {
    // Earlier tests of this process may have bound strings: start from an empty table.
    for (int i = 0; i < 63; ++i)
        shortString("fill " + std::to_string(i));
    std::vector<int> slots;
    for (int i = 0; i < 63; ++i)
        slots.push_back(shortString("s" + std::to_string(i)));
    ASSERT_EQ(slots.front(), 1);
    ASSERT_EQ(slots.back(), 63);
    EXPECT_EQ(shortString("s5"), 6) << "a bound string keeps its slot and writes nothing";
    EXPECT_EQ(shortString("new 64th"), 1);
    EXPECT_EQ(shortString("new 65th"), 2);
    EXPECT_EQ(shortString("s5"), 3) << "bound before the reset: a new slot";

    const std::vector<std::string> written = bindings(records());
    ASSERT_EQ(written.size(), 63u + 63u + 3u);
    EXPECT_EQ(written[126], "3:new 64th:1");
    EXPECT_EQ(written[127], "3:new 65th:2");
    EXPECT_EQ(written[128], "3:s5:3");
}

TEST_F(InternerTest, ABoundShortTermHashWritesARedundantBindingWhileSlotsRemain) {
    for (int i = 0; i < 63; ++i)
        shortHash(hashNumber(1000 + i)); // start from an empty table
    const QZHash a = hashNumber(1), b = hashNumber(2);
    EXPECT_EQ(shortHash(a), 1);
    EXPECT_EQ(shortHash(a), 1);
    EXPECT_EQ(shortHash(b), 2);
    const std::vector<std::string> written = bindings(records());
    ASSERT_GE(written.size(), 3u);
    const std::vector<std::string> last(written.end() - 3, written.end());
    EXPECT_EQ(last, (std::vector<std::string>{"5:" + a.toString(false) + ":1", "5:" + a.toString(false) + ":2",
                                              "5:" + b.toString(false) + ":2"}));
}

TEST_F(InternerTest, LongTermValuesKeepTheirIdsAndResolveBack) {
    const InternedString first = QZInstrumentation_base::GetOrCreateInternedString(std::string_view("long term"));
    EXPECT_EQ(QZInstrumentation_base::GetOrCreateInternedString(std::string_view("long term")), first);
    EXPECT_EQ(QZInstrumentation_base::getStringFromInterned(first, true), "long term");
    EXPECT_EQ(QZInstrumentation_base::getStringFromInterned(QZInstrumentation_base::InternedLiterals::Blank, true),
              "");
    EXPECT_EQ(
        QZInstrumentation_base::getStringFromInterned(QZInstrumentation_base::InternedLiterals::InvalidError, true),
        " (Invalid/Error)");
    EXPECT_EQ(QZInstrumentation_base::GetOrCreateInternedHash(QZHash()),
              QZInstrumentation_base::InternedLiterals::BlankHash);
    const int hashId = QZInstrumentation_base::GetOrCreateInternedHash(hashNumber(77));
    EXPECT_EQ(QZInstrumentation_base::GetOrCreateInternedHash(hashNumber(77)), hashId);
    EXPECT_GT(hashId, 1);
}
