#include "QZObject.h"

#include "QZInstrumentation_base.h"

#include <gtest/gtest.h>

namespace {

// An object that reports a fixed address and counts how often its text is built.
class Catalog : public QZObject {
public:
    explicit Catalog(uintptr_t address, std::string state = {}) : address_(address), state_(std::move(state)) {}
    const void* getThisPointerValue() const override { return reinterpret_cast<const void*>(address_); }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZCatalog"; }
    std::string toString() const override {
        ++textBuilt;
        return state_.empty() ? QZObject::toString() : state_;
    }
    void setState(std::string state) {
        state_ = std::move(state);
        resetInternedToString();
    }
    mutable int textBuilt = 0;

private:
    uintptr_t address_;
    std::string state_;
};

} // namespace

TEST(QZObject, IdentityAndDecoratedTexts) {
    Catalog plain(0x1);
    Catalog busy(0xabcdef, "busy");
    struct Case {
        const char* name;
        std::string text, expected;
    } cases[] = {
        {"identity", plain.toString(), "[ (QZCatalog*)0x0000000000000001]"},
        {"decorate empty", plain.decorate(""), "[ (QZCatalog*)0x0000000000000001]"},
        {"decorate text", plain.decorate("busy"), "[ (QZCatalog*)0x0000000000000001 - busy]"},
        {"decorated default text repeats the identity", plain.toDecoratedString(),
         "[ (QZCatalog*)0x0000000000000001 - [ (QZCatalog*)0x0000000000000001]]"},
        {"decorated description", busy.toDecoratedString(), "[ (QZCatalog*)0x0000000000abcdef - busy]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(QZObject, InternedTextIsCachedUntilReset) {
    auto object = std::make_shared<Catalog>(0x10, "idle");
    InternedStringParam first = object->getInternedToString();
    EXPECT_EQ(object->textBuilt, 1);
    EXPECT_EQ(first.text().str(), "");
    EXPECT_EQ(first.id().toString(), "idle");

    EXPECT_EQ(object->getInternedToString().id(), first.id());
    EXPECT_EQ(object->textBuilt, 1) << "a cached id needs no text";

    object->setState("syncing");
    InternedStringParam second = object->getInternedToString();
    EXPECT_EQ(object->textBuilt, 2);
    EXPECT_EQ(second.id().toString(), "syncing");
    EXPECT_NE(second.id(), first.id());
    EXPECT_EQ(object->shared_from_this(), object);
    EXPECT_EQ(object->getDebugParent(), nullptr);
}
