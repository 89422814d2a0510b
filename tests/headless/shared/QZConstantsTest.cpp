#include "QZConstants.h"

#include <gtest/gtest.h>

TEST(QZConstants, WellKnownIdentifiers) {
    EXPECT_EQ(hash_FolderForInbox.toString(), "0000000000000000000000000000000000008080");
    EXPECT_EQ(hash_FolderForInbox.data()[18], 0x80);
    EXPECT_EQ(quozEyeFiFolderHash.data()[0], 0xE1);
    EXPECT_EQ(quozEyeFiFolderHash.data()[1], 0xEF);
    EXPECT_EQ(quozEyeFiFolderHash.data()[2], 0x10);
    EXPECT_EQ(hashForUnknownPlace.toString(), "5f756e6b6e6f776e5f706c6163655f686173685f");
    EXPECT_TRUE(kExportPresetId_None.empty());
    EXPECT_FALSE(kExportPresetId_Custom.empty());
    EXPECT_EQ(kExportPresetId_Custom.toString(), "0000000000000000000000000000000000000009");
    EXPECT_EQ(DateConfidenceTypeNames.size(), 6u);
    EXPECT_EQ(DateConfidenceTypeNames.at(DateConfidenceType::Decade), "Decade");
}

TEST(QZConstants, DisplayTexts) {
    EXPECT_EQ(QZSTRING_IMPORT_ERROR_AccessDenied.english(), "Access Denied.");
    EXPECT_STREQ(QZSTRING_IMPORT_ERROR_AccessDenied.id(), "Access Denied.");
    EXPECT_EQ(QZSTRING_IMPORT_FLAVOR_FRAMEIO.translate(), "Frame.io");
    EXPECT_EQ(kStringUnknownPlace.id(), nullptr) << "never translated";
    EXPECT_NE(QZString_UnknownPlace.id(), nullptr) << "translated when shown";
    EXPECT_EQ(QZString_AppName_QuozelPhotos.translate(), "Quozel\u00a0Photos");
    EXPECT_EQ(g_bundleFormat, "qzb");
}
