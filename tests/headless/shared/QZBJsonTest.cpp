#include "QZBJson.h"
#include "QZBJsonRWBase.h"
#include "QZBJsonStringView.h"
#include "QZBJsonTestBytes.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBJsonView.h"

#include <gtest/gtest.h>

using QZBJsonTest::bytes;
using QZBJsonTest::FaultWatch;

TEST(QZBJson, EmptyDocuments) {
    const QZBJsonView empty;
    EXPECT_TRUE(empty.get_empty());
    EXPECT_EQ(empty.psize(), 0u);
    EXPECT_EQ(empty.get_begin(), empty.get_end());
    EXPECT_EQ(empty.findKey(1, true).current(), QZBJsonIteratorBase::nullElement());
    EXPECT_EQ(empty.findKey(1, false), empty.get_end());
    EXPECT_TRUE(empty.scoped().atEnd());
    EXPECT_TRUE(empty.scoped().begin().atEnd());

    const QZBJsonStringView fromEmptyString{std::string()};
    EXPECT_TRUE(fromEmptyString.get_empty());
    EXPECT_TRUE(fromEmptyString.get_begin().atEnd());
    EXPECT_EQ(fromEmptyString.get_begin(), fromEmptyString.get_end());
    EXPECT_EQ(fromEmptyString.get_begin()->asInt32(), 0);
    EXPECT_EQ(fromEmptyString.findKey(3, true)->asString(), "");
}

TEST(QZBJson, NullIteratorReadsAsZero) {
    FaultWatch faults;
    QZBJsonCheckedIterator null = QZBJson::null_iterator();
    EXPECT_EQ(null->asInt64(), 0);
    EXPECT_FALSE(null->asBool());
    EXPECT_EQ(null->asString(), "");
    EXPECT_TRUE(null->asHash().empty());
    ++null;
    EXPECT_TRUE(null.atEnd());
    EXPECT_EQ(faults.count(), 0u);
}

TEST(QZBJson, SizeAndEquality) {
    QZBJsonRWBase<QZBJsonVectorBuffer<128>> a;
    QZBJsonRWBase<QZBJsonVectorBuffer<64>> b;
    const QZBJsonView emptyView;
    EXPECT_TRUE(a == emptyView);
    a.Int32(1, 5);
    b.Int32(1, 5);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.psize(), 2u);
    const QZBJsonStringView same{std::string("\x12\x05", 2)};
    EXPECT_TRUE(same == a);
    b.Bool(true);
    EXPECT_FALSE(a == b);
    const QZBJsonStringView other{std::string("\x12\x06", 2)};
    EXPECT_FALSE(other == a);
    EXPECT_FALSE(emptyView == a);
}

TEST(QZBJson, DamagedFirstElementKeepsItsBytes) {
    const std::vector<uint8_t> b = bytes("15 05 61");
    const QZBJsonView doc = QZBJsonTest::view(b);
    FaultWatch faults;
    EXPECT_EQ(doc.get_begin(), doc.get_end());
    EXPECT_EQ(faults.last(), "begin: element has invalid length");
    EXPECT_EQ(doc.findKey(1, true)->asString(), "");
    EXPECT_EQ(doc.findKey(1, false), doc.get_end());
    EXPECT_EQ(doc.psize(), 3u);
    EXPECT_FALSE(doc.get_empty());
}

TEST(QZBJson, ViewsShareOrOwnTheirBytes) {
    QZBJsonRWBase<QZBJsonVectorBuffer<128>> w;
    w.Int32(1, 5);
    const QZBJsonView view(w);
    EXPECT_EQ(view.bytes().data(), w.bytes().data());
    EXPECT_EQ(view.findKey(1, true)->asInt32(), 5);

    QZBJsonStringView owned{std::string("\x12\x07", 2)};
    QZBJsonStringView moved(std::move(owned));
    EXPECT_EQ(moved.findKey(1, true)->asInt32(), 7);

    const auto emptyObject = QZBJsonView::emptyObjectPtr();
    EXPECT_EQ(emptyObject, QZBJsonView::emptyObjectPtr());
    EXPECT_EQ(QZBJsonTest::hex(emptyObject->bytes()), "09 0A");
    EXPECT_EQ(emptyObject->scoped().begin(), emptyObject->scoped().end());
}
