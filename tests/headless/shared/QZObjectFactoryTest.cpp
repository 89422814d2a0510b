// Tests of the class registry: creation by name, the typed form, and replacing a registration.
#include "QZObjectFactory.h"

#include <gtest/gtest.h>

namespace {

class Named : public QZObject {
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "Named"; }
    std::string name;
};

class Other : public QZObject {
public:
    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "Other"; }
};

TEST(QZObjectFactory, CreatesByNameAndTheLaterRegistrationWins) {
    EXPECT_FALSE(QZObjectFactory::createInstance(""));
    EXPECT_FALSE(QZObjectFactory::createInstance("QZFactoryTestNamed"));
    {
        QZObjectFactory first("QZFactoryTestNamed", [] { return std::make_shared<Named>("first"); });
        EXPECT_EQ(QZObjectFactory::createInstance<Named>("QZFactoryTestNamed")->name, "first");
        EXPECT_FALSE(QZObjectFactory::createInstance<Other>("QZFactoryTestNamed")) << "not an Other";
        {
            QZObjectFactory second("QZFactoryTestNamed", [] { return std::make_shared<Named>("second"); });
            EXPECT_EQ(QZObjectFactory::createInstance<Named>("QZFactoryTestNamed")->name, "second");
        }
        EXPECT_FALSE(QZObjectFactory::createInstance("QZFactoryTestNamed"));
    }
    QZObjectFactory empty("QZFactoryTestEmpty", nullptr);
    EXPECT_FALSE(QZObjectFactory::createInstance("QZFactoryTestEmpty"));
}

} // namespace
