#include "ResourceHandlerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto kAll = QZResourceModifiedHandlerOption(0);
const auto kImageOnly = QZResourceModifiedHandlerOption(1);

// A listener that records its calls in a shared journal and runs an optional action while it is called.
class Listener : public QZResourceModifiedHandler {
public:
    Listener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    void resourceModified(QZResourceModifiedEvent*) override {
        journal_.push_back(name_);
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// Dispatches one change the way the resource-update manager does.
void dispatch(ResourceHandlerList& list) {
    list.beginIteration();
    for (size_t i = 0; i < list.handlers().size(); ++i) {
        const ResourceHandlerEntry& entry = list.handlers()[i];
        if (!entry.removed)
            entry.handler->resourceModified(nullptr);
    }
    list.endIteration();
}

class ResourceHandlerListTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener a{"a", journal}, b{"b", journal}, c{"c", journal};
    ResourceHandlerList list;

    std::vector<std::string> walk() {
        journal.clear();
        dispatch(list);
        return journal;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(ResourceHandlerListTest, RemovingDuringAWalkSkipsTheEntryAndKeepsLaterOnes) {
    list.add(&a, kAll);
    list.add(&b, kAll);
    list.add(&c, kAll);
    a.action = [&] { list.remove(&b, kAll); };
    EXPECT_EQ(walk(), (Names{"a", "c"}));
    EXPECT_EQ(list.handlers().size(), 2u);
    a.action = nullptr;
    EXPECT_EQ(walk(), (Names{"a", "c"}));
}

TEST_F(ResourceHandlerListTest, SelfRemovalDuringAWalkTakesEffectAfterIt) {
    list.add(&a, kAll);
    list.add(&b, kAll);
    a.action = [&] { list.remove(&a, kAll); };
    EXPECT_EQ(walk(), (Names{"a", "b"}));
    EXPECT_EQ(walk(), (Names{"b"}));
}

TEST_F(ResourceHandlerListTest, AdditionsDuringAWalkAreCalledFromTheNextWalkInOrder) {
    list.add(&a, kAll);
    a.action = [&] {
        list.add(&c, kAll);
        list.add(&b, kAll);
        a.action = nullptr;
    };
    EXPECT_EQ(walk(), (Names{"a"}));
    EXPECT_EQ(walk(), (Names{"a", "c", "b"}));
}

TEST_F(ResourceHandlerListTest, AddedThenRemovedInOneWalkLeavesNoEntry) {
    list.add(&a, kAll);
    a.action = [&] {
        list.add(&b, kAll);
        list.remove(&b, kAll);
    };
    EXPECT_EQ(walk(), (Names{"a"}));
    ASSERT_EQ(list.handlers().size(), 1u);
    EXPECT_EQ(list.handlers()[0].handler, &a);
}

TEST_F(ResourceHandlerListTest, RemovalMatchesHandlerAndOptionAndTakesTheFirstRegistrationOnly) {
    struct Case {
        const char* what;
        bool duringWalk;
    };
    for (const Case& test : {Case{"outside a walk", false}, Case{"during a walk", true}}) {
        SCOPED_TRACE(test.what);
        ResourceHandlerList registrations;
        registrations.add(&a, kAll);
        registrations.add(&b, kImageOnly);
        registrations.add(&a, kAll);
        registrations.add(&a, kImageOnly);
        if (test.duringWalk)
            registrations.beginIteration();
        registrations.remove(&a, kAll);
        registrations.remove(&c, kAll); // never registered
        registrations.remove(&b, kAll); // registered with another option
        if (test.duringWalk)
            registrations.endIteration();
        ASSERT_EQ(registrations.handlers().size(), 3u);
        EXPECT_EQ(registrations.handlers()[0].handler, &b);
        EXPECT_TRUE(registrations.handlers()[1].matches(&a, kAll));
        EXPECT_TRUE(registrations.handlers()[2].matches(&a, kImageOnly));
        for (const ResourceHandlerEntry& entry : registrations.handlers())
            EXPECT_FALSE(entry.removed);
    }
}

TEST_F(ResourceHandlerListTest, RemovingBothRegistrationsOfAPairDuringAWalkRemovesBoth) {
    list.add(&a, kAll);
    list.add(&a, kAll);
    list.add(&b, kAll);
    b.action = [&] {
        list.remove(&a, kAll);
        list.remove(&a, kAll);
        list.remove(&a, kAll); // nothing left to remove
    };
    EXPECT_EQ(walk(), (Names{"a", "a", "b"}));
    b.action = nullptr;
    EXPECT_EQ(walk(), (Names{"b"}));
}

TEST_F(ResourceHandlerListTest, ANestedWalkAppliesNothingUntilTheOutermostEnds) {
    list.add(&a, kAll);
    list.add(&b, kAll);
    list.add(&c, kAll);
    bool nested = false;
    a.action = [&] {
        list.remove(&c, kAll);
        list.add(&a, kImageOnly);
        if (!nested) {
            nested = true;
            dispatch(list); // a listener's call fires another change of the same key
        }
    };
    EXPECT_EQ(walk(), (Names{"a", "a", "b", "b"}));
    EXPECT_FALSE(list.isIterating());
    a.action = nullptr;
    EXPECT_EQ(walk(), (Names{"a", "b", "a", "a"}));
}

TEST_F(ResourceHandlerListTest, EmptyCountsPendingAdditions) {
    EXPECT_TRUE(list.empty());
    list.beginIteration();
    list.add(&a, kAll);
    EXPECT_FALSE(list.empty());
    EXPECT_TRUE(list.handlers().empty());
    list.endIteration();
    list.remove(&a, kAll);
    EXPECT_TRUE(list.empty());
}
