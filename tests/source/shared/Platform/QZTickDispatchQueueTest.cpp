#include "QZTickDispatchQueue_Base.h"

#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// A queue on simulated time, driven pass by pass from the test thread: waiting jumps the clock to the deadline.
// The log reads "tick@30;" and "A@30;" with times in milliseconds since the start.
class SimulatedQueue {
public:
    explicit SimulatedQueue(int threshold, std::chrono::milliseconds interval = 100ms)
        : queue_(
              QZThreadType::Replicator, "Simulated", interval, [this] { log_.add("tick@" + at() + ";"); }, clock()) {
        queue_.setAutoInterruptThreshold(threshold);
    }

    void advanceTo(std::chrono::milliseconds time) { now_ = start_ + time; }
    void add(const std::string& name) {
        auto item = std::make_unique<QZTest::LoggedItem>(name, items_, [this, name] {
            log_.add(name + "@" + at() + ";");
            return true;
        });
        ASSERT_TRUE(queue_.addWorkItem(std::move(item)));
    }
    bool pass() { return queue_.dispatch(); }
    std::string log() const { return log_.text(); }

    QZTickDispatchQueue_Base& queue() { return queue_; }
    QZTest::EventLog& items() { return items_; }

private:
    QZTickDispatchQueue_Base::Clock clock() {
        QZTickDispatchQueue_Base::Clock clock;
        clock.now = [this] { return now_; };
        clock.waitUntil = [this](auto&, auto&, QZTickDispatchQueue_Base::Instant deadline) { now_ = deadline; };
        return clock;
    }
    std::string at() const {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count());
    }

    const QZTickDispatchQueue_Base::Instant start_ = QZTickDispatchQueue_Base::Instant{} + 1h;
    QZTickDispatchQueue_Base::Instant now_ = start_;
    QZTest::EventLog log_;
    QZTest::EventLog items_; // the items' own run, cancel and destruction
    QZTickDispatchQueue_Base queue_;
};

TEST(QZTickDispatchQueue, WithThresholdZeroAnItemRunsAtOnceAndTheTickKeepsItsTime) {
    SimulatedQueue sim(0);
    sim.advanceTo(30ms);
    sim.add("A");
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "A@30;");
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "A@30;tick@100;");
    sim.advanceTo(150ms);
    sim.add("B");
    ASSERT_TRUE(sim.pass());
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "A@30;tick@100;B@150;tick@200;");
}

TEST(QZTickDispatchQueue, BelowTheThresholdItemsWaitForTheTicksOnePerTick) {
    SimulatedQueue sim(2);
    sim.advanceTo(10ms);
    sim.add("A");
    sim.add("B");
    ASSERT_TRUE(sim.pass());
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "tick@100;A@100;tick@200;B@200;");
}

TEST(QZTickDispatchQueue, AboveTheThresholdItemsRunWithoutTicksUntilTheThresholdIsLeft) {
    SimulatedQueue sim(2);
    sim.advanceTo(10ms);
    for (const char* name : {"A", "B", "C", "D"})
        sim.add(name);
    ASSERT_TRUE(sim.pass());
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "A@10;B@10;") << "four, then three queued: above the threshold of 2";
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "A@10;B@10;tick@100;C@100;");
}

TEST(QZTickDispatchQueue, AnInterruptTicksAtOnceAndMovesTheNextTick) {
    SimulatedQueue sim(0);
    sim.advanceTo(30ms);
    sim.queue().interrupt();
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "tick@30;");
    EXPECT_EQ(sim.queue().getNextTick() - (QZTickDispatchQueue_Base::Instant{} + 1h), 130ms);
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "tick@30;tick@130;");
}

TEST(QZTickDispatchQueue, ALateTickRunsBeforeThePassItem) {
    SimulatedQueue sim(0);
    sim.advanceTo(250ms);
    sim.add("A");
    ASSERT_TRUE(sim.pass());
    EXPECT_EQ(sim.log(), "tick@250;A@250;");
    EXPECT_EQ(sim.queue().getNextTick() - (QZTickDispatchQueue_Base::Instant{} + 1h), 350ms);
}

TEST(QZTickDispatchQueue, StopCancelsWhatIsQueuedAndRefusesLaterItems) {
    SimulatedQueue sim(5);
    for (const char* name : {"A", "B", "C"})
        sim.add(name);
    sim.queue().stop(true);
    EXPECT_FALSE(sim.pass());
    EXPECT_EQ(sim.items().text(), "A cancel;A gone;B cancel;B gone;C cancel;C gone;");
    EXPECT_EQ(sim.log(), "");

    std::unique_ptr<QZWorkItem> late = std::make_unique<QZTest::LoggedItem>("late", sim.items());
    EXPECT_FALSE(sim.queue().addWorkItem(std::move(late)));
    EXPECT_NE(late, nullptr) << "a refused item stays with the caller";
}

} // namespace
