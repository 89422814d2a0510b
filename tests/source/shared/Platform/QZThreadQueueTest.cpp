#include "QZThreadQueue.h"

#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZTestSupport.h"
#include "QZWorkItemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

using QZTest::EventLog;
using QZTest::kHangGuard;
using QZTest::LoggedItem;

namespace {

// A queue whose thread counts as started, so that posts go straight in.
struct StartedQueue {
    StartedQueue() { queue.threadStarted(); }
    // The texts of the queued messages, taken in order.
    std::vector<std::string> drain() {
        std::vector<std::string> texts;
        QZThreadMessage message;
        while (queue.removeMessage(message))
            texts.push_back(message.text);
        return texts;
    }
    QZThreadQueue queue;
};

} // namespace

TEST(QZThreadQueue, QuitGoesFirstAndHighPriorityRightAfterTheQuits) {
    struct Post {
        uint32_t id;
        bool high;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Post> posts;
        std::vector<std::string> order;
    } cases[] = {
        {"plain posts keep their order", {{7, false, "A"}, {7, false, "B"}, {9, false, "C"}}, {"A", "B", "C"}},
        {"high after a quit",
         {{7, false, "A"}, {7, false, "B"}, {0, false, "Q"}, {7, true, "H"}},
         {"Q", "H", "A", "B"}},
        {"high on an empty queue", {{7, true, "H"}}, {"H"}},
        {"high after every quit",
         {{7, false, "A"}, {0, false, "Q1"}, {0, false, "Q2"}, {7, true, "H"}},
         {"Q2", "Q1", "H", "A"}},
        {"a quit passes a high post", {{7, false, "A"}, {7, true, "H"}, {0, true, "Q"}}, {"Q", "H", "A"}},
        {"the latest high post goes first", {{7, false, "A"}, {7, true, "H1"}, {7, true, "H2"}}, {"H2", "H1", "A"}},
    };
    for (const Case& c : cases) {
        StartedQueue q;
        for (const Post& post : c.posts) {
            QZThreadMessage message(post.id, nullptr, 0);
            message.text = post.text;
            EXPECT_TRUE(q.queue.postMessage(message, post.high)) << c.name;
        }
        EXPECT_EQ(q.queue.size(), c.posts.size()) << c.name;
        EXPECT_EQ(q.drain(), c.order) << c.name;
    }
}

TEST(QZThreadQueue, MessagesCarryTheirParametersAndFreeTheirData) {
    StartedQueue q;
    void* block = std::malloc(16); // freed by the message (the sanitizer reports a leak otherwise)
    ASSERT_TRUE(q.queue.postMessage(12, block, 34));
    ASSERT_TRUE(q.queue.postHighPriMessage(13, "urgent"));
    QZThreadMessage first, second;
    ASSERT_TRUE(q.queue.removeMessage(first));
    ASSERT_TRUE(q.queue.removeMessage(second));
    EXPECT_EQ(first.id, 13u);
    EXPECT_EQ(first.text, "urgent");
    EXPECT_EQ(second.id, 12u);
    EXPECT_EQ(second.data, block);
    EXPECT_EQ(second.param, 34u);

    QZThreadMessage moved(std::move(second));
    EXPECT_EQ(second.id, 0u);
    EXPECT_EQ(second.data, nullptr);
    EXPECT_EQ(moved.data, block);
    moved.Free();
    EXPECT_EQ(moved.id, 0u);
    EXPECT_EQ(moved.data, nullptr);
    EXPECT_FALSE(q.queue.hasMessage());
}

TEST(QZThreadQueue, AWorkItemWaitsInTheQueueUntilItsThreadClaimsIt) {
    EventLog log;
    StartedQueue q;
    auto* item = new LoggedItem("a", log);
    Platform::_QZAsyncHandle* handle = q.queue.addWorkItem(item);
    EXPECT_EQ(handle, item->getHandle());
    EXPECT_NE(handle, nullptr);
    EXPECT_NE(item->queuedTime(), QZWorkItem::Instant()) << "marked queued";
    Platform::_QZAsyncHandle* highHandle = q.queue.addHighPriWorkItem(new LoggedItem("b", log));
    EXPECT_NE(highHandle, handle);

    QZThreadMessage message;
    ASSERT_TRUE(q.queue.removeMessage(message));
    EXPECT_EQ(message.id, QZThreadMessage::WorkItem);
    EXPECT_EQ(message.workItem, nullptr) << "the queue keeps the item for its thread";
    std::unique_ptr<QZAsyncWorkItem> claimed(q.queue.getWorkItem());
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->getHandle(), highHandle) << "the high-priority item came first";
    EXPECT_EQ(q.queue.getWorkItem(), nullptr) << "handed over once";
    claimed.reset();
    EXPECT_EQ(log.text(), "b gone;");
}

TEST(QZThreadQueue, CancellingByHandleDestroysWithoutCancel) {
    EventLog log;
    StartedQueue q;
    auto* first = new LoggedItem("first", log);
    auto* second = new LoggedItem("second", log);
    auto* third = new LoggedItem("third", log);
    Platform::_QZAsyncHandle* firstHandle = q.queue.addWorkItem(first);
    Platform::_QZAsyncHandle* secondHandle = q.queue.addWorkItem(second);
    q.queue.addWorkItem(third);

    QZThreadMessage taken;
    ASSERT_TRUE(q.queue.removeMessage(taken)); // "first" is now the current item
    EXPECT_TRUE(q.queue.cancelWorkItem(firstHandle));
    EXPECT_EQ(q.queue.getWorkItem(), nullptr);
    EXPECT_TRUE(q.queue.cancelWorkItem(secondHandle));
    EXPECT_FALSE(q.queue.cancelWorkItem(secondHandle));
    EXPECT_FALSE(q.queue.cancelWorkItem(nullptr));
    EXPECT_EQ(log.text(), "first gone;second gone;");
    EXPECT_EQ(q.queue.size(), 1u);
}

TEST(QZThreadQueue, ClearingCancelsWhileClearingCancelledItemsDoesNot) {
    EventLog log;
    {
        StartedQueue q;
        q.queue.addWorkItem(new LoggedItem("live", log));
        q.queue.addWorkItem(new LoggedItem("dead", log, {}, true));
        q.queue.postMessage(20, nullptr, 0);
        q.queue.clearCancelledWorkItems();
        EXPECT_EQ(log.text(), "dead gone;");
        EXPECT_EQ(q.queue.size(), 2u);

        q.queue.clear();
        EXPECT_EQ(log.text(), "dead gone;live cancel;live gone;");
        EXPECT_EQ(q.queue.size(), 0u);

        q.queue.addWorkItem(new LoggedItem("left", log));
        QZThreadMessage taken;
        q.queue.removeMessage(taken); // claimed by nobody before the queue goes
        q.queue.addWorkItem(new LoggedItem("queued", log));
    }
    EXPECT_EQ(log.text(), "dead gone;live cancel;live gone;queued cancel;queued gone;left cancel;left gone;");
}

TEST(QZThreadQueue, AnUnclaimedItemIsDiscardedWhenTheNextOneIsTaken) {
    EventLog log;
    StartedQueue q;
    q.queue.addWorkItem(new LoggedItem("a", log));
    q.queue.addWorkItem(new LoggedItem("b", log));
    QZThreadMessage message;
    q.queue.removeMessage(message);
    q.queue.removeMessage(message);
    EXPECT_EQ(log.text(), "a cancel;a gone;");
    delete q.queue.getWorkItem();
}

TEST(QZThreadQueue, WaitingForAMessage) {
    StartedQueue q;
    QZThreadMessage message;
    ASSERT_TRUE(q.queue.getMessage(message, 1));
    EXPECT_EQ(message.id, QZThreadMessage::TimedOut) << "an empty queue times out";

    std::thread poster([&] { q.queue.postMessage(21, nullptr, 5); });
    ASSERT_TRUE(q.queue.getMessage(message, 0)); // waits without a time-out until the post
    poster.join();
    EXPECT_EQ(message.id, 21u);
    EXPECT_EQ(message.param, 5u);
}

TEST(QZThreadQueue, APostWaitsForTheFirstStart) {
    QZThreadQueue queue(std::chrono::duration_cast<std::chrono::milliseconds>(kHangGuard));
    auto posted = std::async(std::launch::async, [&] { return queue.postMessage(22, nullptr, 0); });
    queue.threadStarted();
    ASSERT_EQ(posted.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(posted.get());
    EXPECT_EQ(queue.size(), 1u);
}

TEST(QZThreadQueue, APostToAThreadBeingStartedWaitsPastTheStartWait) {
    QZThreadQueue queue(std::chrono::milliseconds(0)); // a post to a thread nobody starts is refused at once
    queue.threadStarting(true);
    auto posted = std::async(std::launch::async, [&] { return queue.postMessage(24, nullptr, 0); });
    EXPECT_EQ(posted.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    queue.threadStarted();
    ASSERT_EQ(posted.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_TRUE(posted.get());
    EXPECT_EQ(queue.size(), 1u);
}

TEST(QZThreadQueue, APostToAThreadThatNeverStartsIsRefusedAndReported) {
    EventLog log;
    QZTest::LogCapture capture;
    {
        QZThreadQueue queue(std::chrono::milliseconds(0));
        EXPECT_FALSE(queue.postMessage(23, nullptr, 0));
        EXPECT_EQ(queue.addWorkItem(new LoggedItem("a", log)), nullptr);
        EXPECT_EQ(queue.size(), 0u);
    }
    EXPECT_EQ(log.text(), "a cancel;a gone;");
    auto errors = capture.lines(QZInstrumentation::TextLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Post to a thread that was never started"), std::string::npos) << errors[0];
    Platform::get()->prefs()->uploadCatalogWithCrashReport.set(false);
}
