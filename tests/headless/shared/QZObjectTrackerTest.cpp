#include "QZObjectTracker.h"

#include "QZDebugOutput.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using QZInstrumentation::TextLevel;

namespace {

class Named : public QZObject {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "Named"; }
    std::string toString() const override { return name_; }

private:
    std::string name_;
};

class Startable : public Named {
public:
    using Named::Named;
    std::string_view typeName() const override { return "Startable"; }
};

std::string decorated(const std::shared_ptr<QZObject>& object) {
    return object->toDecoratedString();
}

} // namespace

TEST(QZObjectTracker, DumpOfNoLiveObjectsWritesOnlyTheHeader) {
    QZObjectTracker tracker;
    {
        auto gone = std::make_shared<Named>("gone");
        tracker.add(gone);
    }
    QZTest::LogCapture capture;
    EXPECT_EQ(tracker.dumpOrTraceAllocatedObjects(true), 0u);
    EXPECT_EQ(capture.lines(TextLevel::Normal), std::vector<std::string>{"Normal - s: List of open objects:"});
    EXPECT_TRUE(tracker.getObjectHierarchy(false).empty());
}

TEST(QZObjectTracker, LiveObjectsAreDumpedUnderTheRoot) {
    QZObjectTracker tracker;
    auto a = std::make_shared<Named>("a");
    auto b = std::make_shared<Startable>("b");
    tracker.add(a);
    tracker.add(b);
    {
        auto gone = std::make_shared<Named>("gone");
        tracker.add(gone);
    }
    QZTest::LogCapture capture;
    EXPECT_EQ(tracker.dumpOrTraceAllocatedObjects(true), 2u);
    std::vector<std::string> lines = capture.lines(TextLevel::Normal);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Normal - s: List of open objects:");
    std::set<std::string> objects(lines.begin() + 1, lines.end());
    EXPECT_EQ(objects,
              (std::set<std::string>{"Normal - s:     |-> " + decorated(a), "Normal - s:     |-> " + decorated(b)}));

    QZObjectTracker::Hierarchy startables = tracker.getObjectHierarchyT<Startable>(false);
    ASSERT_EQ(startables.size(), 1u);
    EXPECT_EQ(startables[nullptr], (std::set<std::shared_ptr<QZObject>>{b}));
}

TEST(QZObjectTracker, DeeperLevelsAreIndentedOneBarMoreEach) {
    auto root = std::make_shared<Named>("root");
    auto child = std::make_shared<Named>("child");
    auto grandchild = std::make_shared<Named>("grandchild");
    QZObjectTracker::Hierarchy hierarchy;
    hierarchy[nullptr].insert(root);
    hierarchy[root].insert(child);
    hierarchy[child].insert(grandchild);
    hierarchy[grandchild]; // an empty set ends the walk

    QZTest::LogCapture capture;
    QZObjectTracker tracker;
    EXPECT_EQ(tracker.dumpTree(hierarchy, nullptr, 0, true), 3u);
    EXPECT_EQ(capture.lines(TextLevel::Normal),
              (std::vector<std::string>{"Normal - s:     |-> " + decorated(root),
                                        "Normal - s:     |    |-> " + decorated(child),
                                        "Normal - s:     |    |    |-> " + decorated(grandchild)}));
    EXPECT_EQ(tracker.dumpTree(hierarchy, grandchild, 3, true), 0u);
    EXPECT_EQ(tracker.dumpTree(hierarchy, std::make_shared<Named>("absent"), 0, true), 0u);
}

TEST(QZObjectTracker, DumpToTheDebugOutputWritesNothingWhileItIsOff) {
    QZObjectTracker tracker;
    auto a = std::make_shared<Named>("a");
    tracker.add(a);
    ASSERT_FALSE(QZEnableDebugOutput.load());
    testing::internal::CaptureStderr();
    tracker.dumpAllocatedObjectsV();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    QZEnableDebugOutput = true;
    testing::internal::CaptureStderr();
    tracker.dumpAllocatedObjectsV();
    std::string output = testing::internal::GetCapturedStderr();
    QZEnableDebugOutput = false;
    EXPECT_EQ(output, "List of open objects:\n    |-> " + decorated(a) + "\n");
}
