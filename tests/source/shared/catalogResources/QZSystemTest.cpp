// Tests of the system record: its key, the stored event and the update-required flag.
#include "QZSystem.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

namespace {

TEST(QZSystem, StoringFiresTheEventExceptInAnAttachedCatalog) {
    for (bool attached : {false, true}) {
        QZTest::FakeCatalog catalog;
        catalog.attached = attached;
        QZSystem system(&catalog);
        system.setName("n");
        EXPECT_EQ(system.persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false),
                  QZDBError::NoError);
        EXPECT_EQ(catalog.firedEvents, attached ? std::vector<int32_t>{} : std::vector<int32_t>{104});
    }
}

TEST(QZSystem, KeyIsSystemIdAndItsSetterIsNoticed) {
    QZTest::FakeCatalog catalog;
    QZSystem system(&catalog);
    EXPECT_TRUE(system.getModifiedFields().none()) << "records that are not resources start unmodified";
    system.beginPreUpsert(false);
    EXPECT_TRUE(system.setId(6));
    EXPECT_EQ(system.getSystemId(), 6u);
    EXPECT_TRUE(system.getModifiedFields().test(0));
    EXPECT_TRUE(system.modifiedDuringPreUpsert());
}

TEST(QZSystem, UpdateRequiredOnlyForExactlyTrue) {
    struct Case {
        const char* value;
        bool required;
    };
    for (const Case& c : {Case{"true", true}, Case{"", false}, Case{"True", false}, Case{" true", false},
                          Case{"true ", false}, Case{"1", false}}) {
        QZTest::FakeCatalog catalog;
        catalog.configuration["updateRequired"] = c.value;
        EXPECT_EQ(QZSystem::isUpdateRequired(catalog), c.required) << '"' << c.value << '"';
    }
    QZTest::FakeCatalog unset;
    EXPECT_FALSE(QZSystem::isUpdateRequired(unset));
}

} // namespace
