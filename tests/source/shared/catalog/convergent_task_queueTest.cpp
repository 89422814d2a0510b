// Tests of the convergent task queue: requests folded into one computation, errors, resets and answers at once.
#include "convergent_task_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class convergent_task_queueTest : public ::testing::Test {
protected:
    // Starts a computation that ends when the test sets `finish`; counts the starts.
    pplx::task<int> request(bool shouldRun = true) {
        return queue.enqueue([shouldRun](const int&) { return shouldRun; },
                             [this](int last) {
                                 ++starts;
                                 seen = last;
                                 return pplx::create_task(finish);
                             });
    }

    convergent_task_queue<int> queue;
    pplx::task_completion_event<int> finish;
    int starts = 0;
    int seen = -1;
};

TEST_F(convergent_task_queueTest, WaitingRequestsShareOneComputation) {
    pplx::task<int> a = request();
    pplx::task<int> b = request();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(a.is_done());
    finish.set(7);
    EXPECT_EQ(a.get(), 7);
    EXPECT_EQ(b.get(), 7);

    // No computation needed: the last delivered value at once.
    pplx::task<int> c = request(false);
    EXPECT_TRUE(c.is_done());
    EXPECT_EQ(c.get(), 7);

    // The next computation starts from the delivered value.
    finish = {};
    pplx::task<int> d = request();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(seen, 7);
    finish.set(8);
    EXPECT_EQ(d.get(), 8);
}

TEST_F(convergent_task_queueTest, AnErrorReachesEveryWaitingRequestAndKeepsTheValue) {
    pplx::task<int> first = request();
    finish.set(5);
    EXPECT_EQ(first.get(), 5);

    finish = {};
    pplx::task<int> a = request();
    pplx::task<int> b = request();
    finish.set_exception(std::runtime_error("failed"));
    EXPECT_THROW(a.get(), std::runtime_error);
    EXPECT_THROW(b.get(), std::runtime_error);
    EXPECT_EQ(request(false).get(), 5);
}

TEST_F(convergent_task_queueTest, ResetCompletesWaitingRequests) {
    pplx::task<int> a = request();
    queue.reset(3);
    EXPECT_EQ(a.get(), 3);
    EXPECT_EQ(request(false).get(), 3);
    finish.set(9); // the computation still ends; it finds nobody waiting
    EXPECT_EQ(request(false).get(), 9);
}

} // namespace
