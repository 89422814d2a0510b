// Tests of the needs-calculator selector as restamp jobs store and merge it: merging keeps the all markers and the
// smaller preview version, the binary form reads back, and the text form lists steps, devices and folders.
#include "QZNeedsCalculatorType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

QZNeedsCalculatorType readBack(const Writer& writer) {
    std::span<const uint8_t> bytes = writer.bytes();
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    QZBJsonCheckedIterator end(bytes.data() + bytes.size(), bytes.data() + bytes.size());
    QZNeedsCalculatorType type = QZNeedsCalculatorType::None();
    type.deserializeFromBJson(it, end);
    EXPECT_TRUE(it.atEnd());
    return type;
}

QZNeedsCalculatorType merged(QZNeedsCalculatorType a, const QZNeedsCalculatorType& b) {
    a |= b;
    return a;
}

TEST(QZNeedsCalculatorTypeTest, MergingKeepsAllMarkersAndTheSmallerPreviewVersion) {
    const QZHash folder = QZHash::computedFrom(std::string("folder"));
    const auto has5 =
        merged(QZNeedsCalculatorType::None(), QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(5)));
    EXPECT_EQ(has5.devicesForHas().size(), 1u);
    const auto hasAll = merged(has5, QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId::Empty));
    ASSERT_EQ(hasAll.devicesForHas().size(), 1u);
    EXPECT_EQ(*hasAll.devicesForHas().begin(), QZDeviceId::Empty);

    const auto upgrade = merged(QZNeedsCalculatorType::CameraUpgrade(7), QZNeedsCalculatorType::CameraUpgrade(5));
    EXPECT_EQ(upgrade.previewVersion(), 5);
    EXPECT_EQ(merged(upgrade, QZNeedsCalculatorType::None()).previewVersion(), 5);

    EXPECT_TRUE(QZNeedsCalculatorType::SyncPolicy(folder).isByFolderSyncPolicy());
    EXPECT_FALSE(
        merged(QZNeedsCalculatorType::SyncPolicy(folder), QZNeedsCalculatorType::All()).isByFolderSyncPolicy());
    EXPECT_FALSE(merged(QZNeedsCalculatorType::SyncPolicy(folder), QZNeedsCalculatorType::FaceDetection())
                     .isByFolderSyncPolicy());
    EXPECT_EQ(merged(QZNeedsCalculatorType::All(), QZNeedsCalculatorType::FaceDetection()).value(),
              QZNeedsCalculatorValue::All);
}

TEST(QZNeedsCalculatorTypeTest, BinaryFormReadsBack) {
    QZNeedsCalculatorType folders = QZNeedsCalculatorType::SyncPolicy(QZHash::computedFrom(std::string("a")));
    folders |= QZNeedsCalculatorType::SyncPolicy(QZHash::computedFrom(std::string("b")));
    for (const QZNeedsCalculatorType& type :
         {QZNeedsCalculatorType::None(), QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(0x1234)),
          QZNeedsCalculatorType::CameraUpgrade(3), folders,
          merged(QZNeedsCalculatorType::FaceDetection(), QZNeedsCalculatorType::AutoTPO())}) {
        Writer writer;
        type.serializeToBJson(writer);
        EXPECT_EQ(readBack(writer), type) << type.toString();
    }
    // Everything reads back as the nine stored steps with the all markers.
    Writer all;
    QZNeedsCalculatorType::All().serializeToBJson(all);
    const QZNeedsCalculatorType everything = readBack(all);
    EXPECT_EQ(static_cast<int32_t>(everything.value()), 0x3FE);
    EXPECT_FALSE(everything.isByFolderSyncPolicy());

    // A step number above 9 selects everything.
    Writer future;
    future.Type(0, BJsonType::Array);
    future.Uint32(11);
    future.Type(BJsonType::End);
    EXPECT_EQ(readBack(future).value(), QZNeedsCalculatorValue::All);
}

TEST(QZNeedsCalculatorTypeTest, TextFormListsStepsDevicesAndFolders) {
    EXPECT_EQ(QZNeedsCalculatorType::CalculateHasForDevice(QZDeviceId(0x1234)).toString(), "Has DevicesForHas: [1234]");
    EXPECT_EQ(merged(QZNeedsCalculatorType::FaceDetection(), QZNeedsCalculatorType::CameraUpgrade(4)).toString(),
              "FaceDetection|CameraUpgrade PreviewVersion: 4");
    QZNeedsCalculatorType five = QZNeedsCalculatorType::None();
    for (char name = 'a'; name < 'f'; ++name)
        five |= QZNeedsCalculatorType::SyncPolicy(QZHash::computedFrom(std::string(1, name)));
    const std::string text = five.toString();
    EXPECT_NE(text.find("... (5 folders)]"), std::string::npos) << text;
}

} // namespace
