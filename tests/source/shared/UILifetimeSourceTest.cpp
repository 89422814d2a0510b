#include "UILifetimeSource.h"

#include "LinkedCancelToken.h"
#include "QZSpecialContexts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test leaves the optional actions (the shutdown token) uncancelled.
class UILifetimeSourceTest : public testing::Test {
protected:
    void TearDown() override { QZSpecialContexts::resetMainThreadOptionalActions(); }
};

TEST_F(UILifetimeSourceTest, DestructionCancelsEveryTokenHandedOutAlsoThroughLinks) {
    auto source = std::make_unique<QZPPLX::UILifetimeSource>();
    pplx::cancellation_token lifetime = source->getCancelToken(false);
    pplx::cancellation_token tied = source->getCancelToken(true);
    pplx::cancellation_token_source linkedSource = source->getLinkedSource();
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_linked_token({lifetime}, false);
    source.reset();
    for (const pplx::cancellation_token& token : {lifetime, tied, linkedSource.get_token(), linked.token})
        EXPECT_TRUE(token.is_canceled());
    QZSpecialContexts::cancelMainThreadOptionalActions(); // the registration is gone with the object
}

TEST_F(UILifetimeSourceTest, ShutdownCancelsOnlyTiedSources) {
    QZPPLX::UILifetimeSource tied, untied;
    tied.getCancelToken(true);
    pplx::cancellation_token tiedToken = tied.getCancelToken(true); // ties once
    pplx::cancellation_token untiedToken = untied.getCancelToken(false);
    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_TRUE(tiedToken.is_canceled());
    EXPECT_FALSE(untiedToken.is_canceled());
}

TEST_F(UILifetimeSourceTest, ResetCancelsTheOldLifetimeAndStartsANewOne) {
    QZPPLX::UILifetimeSource source;
    pplx::cancellation_token before = source.getCancelToken(true);
    source.resetCancellationTokenSource();
    EXPECT_TRUE(before.is_canceled());
    pplx::cancellation_token after = source.getCancelToken(false);
    EXPECT_FALSE(after.is_canceled());
    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_FALSE(after.is_canceled()) << "the reset untied the object from shutdown";
}

TEST_F(UILifetimeSourceTest, ShutdownLinkedTokensFollowTheShutdownToken) {
    QZPPLX::LinkedCancelToken unlinked = QZPPLX::create_linked_token({pplx::cancellation_token::none()}, false);
    QZPPLX::LinkedCancelToken linked = QZPPLX::create_shutdown_linked_token({pplx::cancellation_token::none()});
    QZSpecialContexts::cancelMainThreadOptionalActions();
    EXPECT_FALSE(unlinked.token.is_canceled());
    EXPECT_TRUE(linked.token.is_canceled());
    ASSERT_TRUE(unlinked.source);
    unlinked.source->cancel();
    EXPECT_TRUE(unlinked.token.is_canceled()) << "its kept source still cancels it";
}

} // namespace
