#include "QZAsyncWorkItemQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs its run; with `handOn` it answers false (it handed itself on) and so must not be destroyed.
class Step : public QZAsyncWorkItem {
public:
    Step(std::string name, std::string& log, bool handOn = false)
        : QZAsyncWorkItem(SourceLocation()), name_(std::move(name)), log_(log), handOn_(handOn) {}
    ~Step() override { log_ += name_ + " gone;"; }
    bool execute() override {
        log_ += name_ + " run;";
        return !handOn_;
    }

private:
    std::string name_;
    std::string& log_;
    bool handOn_;
};

} // namespace

TEST(QZAsyncWorkItemQueue, DrainsInOrderAndHoldsNextTickItemsForTheNextPass) {
    std::string log;
    QZAsyncWorkItemQueue queue;
    queue.addWorkItem(new Step("later", log), true);
    queue.addWorkItem(new Step("a", log), false);
    queue.addWorkItem(new Step("b", log), false);
    EXPECT_EQ(queue.size(), 2u);

    queue.processWorkItems(0);
    EXPECT_EQ(log, "a run;a gone;b run;b gone;");
    EXPECT_EQ(queue.size(), 1u) << "the next-tick item joined the queue after the pass";
    queue.processWorkItems(0);
    EXPECT_EQ(log, "a run;a gone;b run;b gone;later run;later gone;");
}

TEST(QZAsyncWorkItemQueue, ItemThatHandsItselfOnIsNotDestroyed) {
    std::string log;
    auto* item = new Step("x", log, true);
    {
        QZAsyncWorkItemQueue queue;
        queue.addWorkItem(item, false);
        EXPECT_TRUE(queue.processNextWorkItem());
        EXPECT_FALSE(queue.processNextWorkItem());
    }
    EXPECT_EQ(log, "x run;");
    delete item;
}
