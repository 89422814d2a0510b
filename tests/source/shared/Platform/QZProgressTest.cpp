#include "QZProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::shared_ptr<QZProgress> makeRoot(unsigned long long total = 0) {
    return std::make_shared<QZProgress>(QZString(std::string("root")), total);
}

} // namespace

TEST(QZProgress, OwnCountsAreClampedToTheOwnTotal) {
    struct Case {
        const char* name;
        unsigned long long total;
        std::vector<unsigned long long> increments;
        unsigned long long setTo; // applied before the increments unless 0
        double fraction;
        unsigned long long units;
    } cases[] = {
        {"nothing to do", 0, {}, 0, 0.0, 0},
        {"nothing to do, something reported", 0, {5}, 0, 0.0, 0},
        {"set above the total", 10, {}, 25, 1.0, 10},
        {"increments saturate", 10, {4, 4, 4}, 0, 1.0, 10},
        {"increment that would wrap", 10, {3, ~0ull}, 0, 1.0, 10},
        {"part done", 8, {1, 1}, 0, 0.25, 2},
    };
    for (const Case& c : cases) {
        auto progress = makeRoot(c.total);
        if (c.setTo)
            progress->setCompletedUnitCount(c.setTo);
        for (unsigned long long delta : c.increments)
            progress->incrementProgress(delta);
        EXPECT_DOUBLE_EQ(progress->completedPercentage(), c.fraction) << c.name;
        EXPECT_EQ(progress->completedUnitCount(), c.units) << c.name;
    }
}

TEST(QZProgress, ALoweredTotalNeverReportsMoreThanTheWhole) {
    auto progress = makeRoot(10);
    progress->setCompletedUnitCount(8);
    progress->setTotalUnitCount(4);
    EXPECT_EQ(progress->completedPercentage(), 1.0);
    progress->setTotalUnitCount(0);
    EXPECT_EQ(progress->completedPercentage(), 1.0);
    progress->setTotalUnitCount(16);
    EXPECT_DOUBLE_EQ(progress->completedPercentage(), 0.5); // the count was kept, not clamped
}

TEST(QZProgress, ChildrenCountByWeightAndDroppedChildrenAsFinished) {
    auto root = makeRoot(1000); // the own counts play no part once there are children
    root->setCompletedUnitCount(1000);
    auto first = root->addChildProgress(QZString(std::string("first")), 2, 1.0);
    auto second = root->addChildProgress(QZString(std::string("second")), 8, 3.0);
    first->setCompletedUnitCount(2);
    second->setCompletedUnitCount(4);
    EXPECT_DOUBLE_EQ(root->completedPercentage(), 0.625);
    EXPECT_EQ(root->totalUnitCount(), 1010u);

    // Without the own total: 0.625 of 10 units is 6.25, rounded to 6.
    root->setTotalUnitCount(0);
    EXPECT_EQ(root->totalUnitCount(), 10u);
    EXPECT_EQ(root->completedUnitCount(), 6u);

    // A dropped child keeps its weight, counts as 1.0 and no longer adds to the total.
    second.reset();
    EXPECT_EQ(root->completedPercentage(), 1.0);
    EXPECT_EQ(root->totalUnitCount(), 2u);
}

TEST(QZProgress, NonPositiveWeightsWeighOne) {
    for (double weight : {0.0, -2.0}) {
        auto root = makeRoot();
        auto odd = root->addChildProgress(QZString(std::string("odd")), 1, weight);
        auto plain = root->addChildProgress(QZString(std::string("plain")), 1, 1.0);
        odd->setCompletedUnitCount(1);
        EXPECT_DOUBLE_EQ(root->completedPercentage(), 0.5) << weight;
    }
}

TEST(QZProgress, GrandchildrenReachTheRootAndShareItsLock) {
    auto root = makeRoot();
    auto child = root->addChildProgress(QZString(std::string("child")), 0, 1.0);
    auto other = root->addChildProgress(QZString(std::string("other")), 4, 1.0);
    auto grandchild = child->addChildProgress(QZString(std::string("grandchild")), 4, 1.0);
    grandchild->setCompletedUnitCount(2);
    EXPECT_DOUBLE_EQ(root->completedPercentage(), 0.25);
    EXPECT_EQ(grandchild->rootProgress(), root);
    EXPECT_EQ(std::as_const(*grandchild).rootProgress(), root);
    EXPECT_EQ(&grandchild->getLock(), &root->getLock());
    EXPECT_EQ(&other->getLock(), &root->getLock());
    EXPECT_FALSE(grandchild->isMute());
}

TEST(QZProgress, TextIsTheFirstStartedUnfinishedBranchOrDone) {
    auto root = makeRoot();
    auto copy = root->addChildProgress(QZString(std::string("copying")), 2, 1.0);
    auto hash = root->addChildProgress(QZString(std::string("hashing")), 2, 1.0);
    auto hashA = hash->addChildProgress(QZString(std::string("hashing a")), 2, 1.0);
    auto hashB = hash->addChildProgress(QZString(std::string("hashing b")), 2, 1.0);
    EXPECT_EQ(root->progressString().str(), "root"); // nothing started

    hashB->setCompletedUnitCount(1);
    EXPECT_EQ(root->progressString().str(), "hashing b");
    EXPECT_EQ(hash->progressString().str(), "hashing b");

    copy->setCompletedUnitCount(1);
    EXPECT_EQ(root->progressString().str(), "copying");

    copy->setCompletedUnitCount(2); // finished children are passed over
    EXPECT_EQ(root->progressString().str(), "hashing b");

    hashA->setCompletedUnitCount(2);
    hashB->setCompletedUnitCount(2);
    EXPECT_EQ(hash->progressString().id(), kProgressDone.id());
    EXPECT_EQ(root->progressString(), kProgressDone);
    EXPECT_EQ(std::string(kProgressDone.id()), "Done");
}

TEST(QZProgress, ListenersHearEachChangeThenTheParentChain) {
    auto root = makeRoot();
    auto child = root->addChildProgress(QZString(std::string("child")), 4, 1.0);
    std::vector<std::string> heard;
    child->addProgressNotification([&](const QZString& text, double fraction) {
        heard.push_back("child 1: " + text.translate() + " " + std::to_string(fraction));
        return true;
    });
    child->addProgressNotification([&](const QZString&, double) {
        heard.push_back("child 2");
        return true;
    });
    root->addProgressNotification([&](const QZString& text, double fraction) {
        heard.push_back("root: " + text.translate() + " " + std::to_string(fraction));
        return true;
    });
    EXPECT_TRUE(child->setCompletedUnitCount(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"child 1: child 0.250000", "child 2", "root: child 0.250000"}));
}

TEST(QZProgress, NotificationAnswersTrueOnlyWhenSomeoneAnsweredAndAllAgreed) {
    struct Case {
        const char* name;
        std::vector<bool> childAnswers;
        std::vector<bool> rootAnswers;
        bool expected;
    } cases[] = {
        {"nobody listens", {}, {}, false},
        {"a yes, but nobody listens to the parent", {true}, {}, false},
        {"yes from both", {true}, {true}, true},
        {"yes from the parent only", {}, {true}, true},
        {"one no among yeses", {true, false}, {true}, false},
        {"the parent says no", {true}, {false}, false},
        {"all no", {false}, {false}, false},
    };
    for (const Case& c : cases) {
        auto root = makeRoot();
        auto child = root->addChildProgress(QZString(std::string("child")), 4, 1.0);
        int calls = 0;
        for (bool answer : c.childAnswers)
            child->addProgressNotification([&calls, answer](const QZString&, double) { return ++calls, answer; });
        for (bool answer : c.rootAnswers)
            root->addProgressNotification([&calls, answer](const QZString&, double) { return ++calls, answer; });
        EXPECT_EQ(child->setCompletedUnitCount(2), c.expected) << c.name;
        EXPECT_EQ(calls, int(c.childAnswers.size() + c.rootAnswers.size())) << c.name; // nobody is skipped
    }
}

TEST(QZProgress, ThreadsUpdatingChildrenFinishTheRoot) {
    constexpr int kThreads = 4;
    constexpr unsigned long long kUnits = 2000;
    auto root = makeRoot();
    std::atomic<int> notifications{0};
    root->addProgressNotification([&](const QZString&, double fraction) {
        EXPECT_LE(fraction, 1.0);
        ++notifications;
        return true;
    });
    std::vector<std::shared_ptr<QZProgress>> children;
    for (int i = 0; i < kThreads; ++i)
        children.push_back(root->addChildProgress(QZString(std::to_string(i)), kUnits, 1.0));
    std::vector<std::thread> threads;
    for (auto& child : children)
        threads.emplace_back([child] {
            for (unsigned long long i = 0; i < kUnits; ++i)
                child->incrementProgress(1);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(root->completedPercentage(), 1.0);
    EXPECT_EQ(root->completedUnitCount(), kThreads * kUnits);
    EXPECT_EQ(notifications.load(), int(kThreads * kUnits));
}
