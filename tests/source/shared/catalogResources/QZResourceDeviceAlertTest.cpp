// Tests of the resource-device alert: content identity, the device-neutral path and the stored event.
#include "QZResourceDeviceAlert.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

namespace {

class QZResourceDeviceAlertTest : public ::testing::Test {
protected:
    std::shared_ptr<QZResourceDeviceAlert> alert(const std::string& description, const std::string& path) {
        auto a = std::make_shared<QZResourceDeviceAlert>(&catalog);
        a->setResourceHash(QZHash::computedFrom(std::string("folder")));
        a->setDeviceId(QZDeviceId(2));
        a->setAlert(1);
        a->setDescription(description);
        a->setDeviceNeutralPath(path);
        a->calculateHash();
        return a;
    }

    QZTest::FakeCatalog catalog;
};

TEST_F(QZResourceDeviceAlertTest, IdentityIsTheContentWithoutThePath) {
    EXPECT_EQ(alert("missing", "/a")->getUniqueHash(), alert("missing", "/b")->getUniqueHash());
    EXPECT_NE(alert("missing", "/a")->getUniqueHash(), alert("gone", "/a")->getUniqueHash());
}

TEST_F(QZResourceDeviceAlertTest, DeviceNeutralPathIsPercentEncoded) {
    struct Case {
        std::string path, stored;
    };
    const Case cases[] = {
        {"/Volumes/My Pics/été.jpg", "%2FVolumes%2FMy%20Pics%2F%C3%A9t%C3%A9.jpg"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"100%", "100%25"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QZResourceDeviceAlert a(&catalog);
        a.setDeviceNeutralPath(c.path);
        EXPECT_EQ(a.getNormalizedGlobalPath(), c.stored);
        EXPECT_EQ(a.getDeviceNeutralPath(), c.path);
    }
    QZResourceDeviceAlert raw(&catalog);
    raw.setNormalizedGlobalPath(std::string("a%2x%4"));
    EXPECT_EQ(raw.getDeviceNeutralPath(), "a%2x%4") << "a '%' without two hex digits is kept";
}

TEST_F(QZResourceDeviceAlertTest, SettingThePathIsNoPreUpsertChange) {
    QZResourceDeviceAlert a(&catalog);
    a.beginPreUpsert(false);
    EXPECT_TRUE(a.setDeviceNeutralPath("/x"));
    EXPECT_FALSE(a.setDeviceNeutralPath("/x"));
    EXPECT_FALSE(a.modifiedDuringPreUpsert());
    a.setDescription(std::string("d"));
    EXPECT_TRUE(a.modifiedDuringPreUpsert());
}

TEST_F(QZResourceDeviceAlertTest, StoringFiresTheAlertEvent) {
    auto a = alert("missing", "/a");
    ASSERT_EQ(a->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false), QZDBError::NoError);
    EXPECT_EQ(catalog.firedEvents, std::vector<int32_t>{136});
}

} // namespace
