#include "QZDeviceId.h"

#include "QZAppServiceCallbacks.h"
#include "QZEnvironment.h"
#include "QZFSPath.h"
#include "QZString.h"

#include <gtest/gtest.h>

namespace {

using Options = QZDeviceDisplayNameOptions;

// Display names are compared in English with no catalogue.
class QZDeviceIdNames : public ::testing::Test {
protected:
    void SetUp() override { QZString::init("en_US", QZFSPath(QZ_TEST_MESSAGES_DIR)); }
};

// An application service that names every device from a fixed record.
class RecordedDevices : public QZAppServiceCallbacks {
public:
    QZString getDeviceDisplayName(QZDeviceId device, QZDeviceDisplayNameOptions options) override {
        return QZDeviceId::formatDeviceDisplayName(QZString(std::string("Mac")), device, true, false, true, options);
    }
};

} // namespace

TEST(QZDeviceId, ReservedNumbers) {
    EXPECT_EQ(QZDeviceId::Cloud, 0u);
    EXPECT_EQ(QZDeviceId::LikelyFirstDevice, 1u);
    EXPECT_EQ(QZDeviceId::SharingManager, 0x7F00u);
    EXPECT_EQ(QZDeviceId::SocialMedia, 0x7F01u);
    EXPECT_EQ(QZDeviceId::QuozelCloud, 0x7F02u);
    EXPECT_EQ(QZDeviceId::DupDeviceIdParent, 0x7FEEu);
    EXPECT_EQ(QZDeviceId::BootStrap, 0x7FFFu);
    EXPECT_EQ(QZDeviceId::Empty, 0xFFFFu);
    EXPECT_EQ(QZDeviceId(), QZDeviceId::Empty);
    EXPECT_LT(QZDeviceId(2), QZDeviceId(10));
}

TEST(QZDeviceId, FromString) {
    struct Case {
        const char* text;
        uint32_t number;
    } cases[] = {
        {"", 0xFFFF},
        {"258", 258},
        {"12abc", 12},
        {"abc", 0},
        {"  42", 42},
        {"+7", 7},
        {"-1", 0xFFFFFFFF},
        {"65535", 0xFFFF},
        {"1 2", 1},
        {"4294967295", 0xFFFFFFFF},
        {"99999999999999999999", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZDeviceId::fromString(c.text), QZDeviceId(c.number)) << '"' << c.text << '"';
}

TEST(QZDeviceId, TextForms) {
    EXPECT_EQ(QZDeviceId::Empty.toString(), "");
    EXPECT_EQ(QZDeviceId::Empty.toSQLString(), "65535");
    EXPECT_EQ(QZDeviceId(258).toString(), "258");
    EXPECT_EQ(QZDeviceId(258).toSQLString(), "258");
    EXPECT_EQ(QZDeviceId::Cloud.toString(), "0");
    EXPECT_EQ(QZDeviceId(0xFFFFFFFF).toString(), "4294967295");
}

TEST_F(QZDeviceIdNames, FormatDeviceDisplayName) {
    const Options none = Options::None, unknown = Options::ShowUnknownDevice, suffix = Options::ShowRemovedRetired,
                  number = Options::ShowDeviceNumber, nameless = Options::DeviceNumberWhenNameless;
    struct Case {
        const char* name;
        const char* deviceName;
        uint32_t id;
        bool removed, retired, thisDevice;
        Options options;
        const char* text;
    } cases[] = {
        {"named, number and marked suffix", "Mac", 7, true, false, true, suffix | number, "Mac 7* (Removed)"},
        {"named without number: plain suffix", "Mac", 7, true, false, true, suffix, "Mac (Removed)"},
        {"suffix hidden without its option", "Mac", 7, true, false, true, number, "Mac 7*"},
        {"removed wins over retired", "Mac", 7, true, true, false, suffix, "Mac (Removed)"},
        {"retired", "Mac", 7, false, true, false, suffix | number, "Mac 7 (Retired)"},
        {"plain name", "Mac", 7, false, false, false, none, "Mac"},
        {"numbers are not grouped", "Mac", 123456, false, false, false, number, "Mac 123456"},
        {"nameless, no options", "", 7, false, false, false, none, ""},
        {"nameless, unknown", "", 7, false, false, true, unknown, "Unknown Device"},
        {"nameless, unknown with plain suffix", "", 7, false, true, true, unknown | suffix, "Unknown Device (Retired)"},
        {"nameless, unknown with number", "", 7, false, true, true, unknown | suffix | number,
         "Unknown Device 7* (Retired)"},
        {"nameless, number only", "", 7, false, false, true, number, "Device 7*"},
        {"nameless, number when nameless wins", "", 7, true, false, false, nameless | unknown | suffix,
         "Device 7 (Removed)"},
        {"sharing manager", "Mac", 0x7F00, true, false, true, suffix, "SharedByQuozel* (Removed)"},
        {"sharing manager, no options", "", 0x7F00, false, false, false, none, "SharedByQuozel"},
        {"social media whatever the name", "Mac", 0x7F01, true, false, true, suffix | number | unknown, "Social Media"},
        {"social media nameless", "", 0x7F01, false, false, false, none, "Social Media"},
    };
    for (const Case& c : cases) {
        QZString text = QZDeviceId::formatDeviceDisplayName(QZString(std::string(c.deviceName)), QZDeviceId(c.id),
                                                            c.removed, c.retired, c.thisDevice, c.options);
        EXPECT_EQ(text.translate(), c.text) << c.name;
    }
    EXPECT_NE(QZDeviceId::formatDeviceDisplayName(QZString(), QZDeviceId::SocialMedia, false, false, false, none).id(),
              nullptr)
        << "a key string, translated on use";
}

TEST_F(QZDeviceIdNames, DisplayNameComesFromTheApplicationService) {
    const Options options = Options::ShowUnknownDevice | Options::ShowDeviceNumber;
    EXPECT_EQ(QZDeviceId(7).getDisplayName(options).translate(), "Unknown Device 7") << "no application object";
    EXPECT_EQ(QZDeviceId(7).getEnglishDisplayName(options), "Unknown Device 7");
    EXPECT_EQ(QZDeviceId::SocialMedia.getEnglishDisplayName(options), "Social Media");

    RecordedDevices application;
    QZEnvironment::setAppService(&application);
    EXPECT_EQ(QZDeviceId(7).getDisplayName(options).translate(), "Mac 7*");
    EXPECT_EQ(QZDeviceId(7).getEnglishDisplayName(Options::ShowRemovedRetired), "Mac (Removed)");
    QZEnvironment::setAppService(nullptr);
    EXPECT_EQ(QZDeviceId(7).getDisplayName(options).translate(), "Unknown Device 7");
}
