#include "QZServiceControl.h"

#include <gtest/gtest.h>

namespace {
class FailingStart : public QZServiceControl {
public:
    QZServiceStartResult start(const Params&) override { return 3; }
};
} // namespace

TEST(QZServiceControl, HooksSucceedUnlessOverridden) {
    FailingStart service;
    QZServiceControl::Params params;
    EXPECT_EQ(service.aboutToBeStarted(params), 0);
    auto started = service.asyncStart(params);
    EXPECT_TRUE(started.is_done()) << "the task is complete when asyncStart returns";
    EXPECT_EQ(started.get(), 3);
    EXPECT_EQ(service.asyncStop(params).get(), 0);
}

TEST(QZServiceControl, InitializeTakesTheIdentity) {
    QZServiceControl control;
    EXPECT_FALSE(control.isInitialized());
    QZServiceControl::Params params;
    params.identifier = {7, 2, true};
    control.initializeService(params);
    EXPECT_EQ(control.serviceClass(), 7u);
    EXPECT_EQ(control.instanceKey(), 2);
    EXPECT_TRUE(control.isInitialized());
}
