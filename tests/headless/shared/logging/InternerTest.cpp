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
    bytes[2] = uint8_t(n >> 16);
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
    // A text and a hash no earlier call of this process used.
    static std::string fresh() { return "text " + std::to_string(counter_++) + " "; }
    static QZHash freshHash() { return hashNumber(counter_++); }
    unsigned char shortHash(const QZHash& hash) {
        std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
        return interner().InternHashShortTerm(hash);
    }

private:
    static inline int counter_ = 1;
};

TEST_F(InternerTest, ShortTermStringsTakeSlotsOneToSixtyThreeThenStartOver) {
    // Earlier tests of this process may have bound strings: fill the table up to its last slot first.
    while (shortString(fresh()) != 63) {
    }
    const std::string tag = fresh();
    std::vector<int> slots;
    for (int i = 0; i < 63; ++i)
        slots.push_back(shortString(tag + std::to_string(i)));
    ASSERT_EQ(slots.front(), 1);
    ASSERT_EQ(slots.back(), 63);
    EXPECT_EQ(shortString(tag + "5"), 6) << "a bound string keeps its slot and writes nothing";
    EXPECT_EQ(shortString(tag + "64th"), 1);
    EXPECT_EQ(shortString(tag + "65th"), 2);
    EXPECT_EQ(shortString(tag + "5"), 3) << "bound before the reset: a new slot";

    const std::vector<std::string> written = bindings(records());
    ASSERT_GE(written.size(), 66u);
    const std::vector<std::string> last(written.end() - 4, written.end());
    EXPECT_EQ(last, (std::vector<std::string>{"3:" + tag + "62:63", "3:" + tag + "64th:1", "3:" + tag + "65th:2",
                                              "3:" + tag + "5:3"}));
}

TEST_F(InternerTest, ABoundShortTermHashWritesARedundantBindingWhileSlotsRemain) {
    while (shortHash(freshHash()) != 63) { // fill the table up to its last slot first
    }
    const QZHash a = freshHash(), b = freshHash();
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
    EXPECT_EQ(QZInstrumentation_base::getStringFromInterned(QZInstrumentation_base::InternedLiterals::Blank, true), "");
    EXPECT_EQ(
        QZInstrumentation_base::getStringFromInterned(QZInstrumentation_base::InternedLiterals::InvalidError, true),
        " (Invalid/Error)");
    EXPECT_EQ(QZInstrumentation_base::GetOrCreateInternedHash(QZHash()),
              QZInstrumentation_base::InternedLiterals::BlankHash);
    const QZHash hash = freshHash();
    const int hashId = QZInstrumentation_base::GetOrCreateInternedHash(hash);
    EXPECT_EQ(QZInstrumentation_base::GetOrCreateInternedHash(hash), hashId);
    EXPECT_GT(hashId, 1);
}
