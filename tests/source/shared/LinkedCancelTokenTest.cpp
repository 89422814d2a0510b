#include "LinkedCancelToken.h"

#include <gtest/gtest.h>

#include <optional>

using QZPPLX::create_linked_token;

TEST(LinkedCancelToken, CancellingAnyInputCancelsTheCombinedTokenOnly) {
    for (int which = 0; which < 2; ++which) {
        pplx::cancellation_token_source inputs[2];
        QZPPLX::LinkedCancelToken linked = create_linked_token(
            {inputs[0].get_token(), pplx::cancellation_token::none(), inputs[1].get_token()}, false);
        EXPECT_FALSE(linked.token.is_canceled());
        inputs[which].cancel();
        EXPECT_TRUE(linked.token.is_canceled()) << which;
        EXPECT_FALSE(inputs[1 - which].get_token().is_canceled()) << which;
    }
}

TEST(LinkedCancelToken, AnAlreadyCancelledInputGivesACancelledToken) {
    pplx::cancellation_token_source input;
    input.cancel();
    EXPECT_TRUE(QZPPLX::create_shutdown_linked_token(input.get_token()).token.is_canceled());
}

TEST(LinkedCancelToken, LinksLastAsLongAsAnyCopy) {
    for (bool keepCopy : {true, false}) {
        pplx::cancellation_token_source input;
        pplx::cancellation_token combined = pplx::cancellation_token::none();
        std::optional<QZPPLX::LinkedCancelToken> kept;
        {
            QZPPLX::LinkedCancelToken linked = create_linked_token({input.get_token()}, false);
            combined = linked.token;
            if (keepCopy)
                kept = linked;
        }
        input.cancel();
        EXPECT_EQ(combined.is_canceled(), keepCopy) << keepCopy;
    }
}

TEST(LinkedCancelToken, WithoutInputsItNeverCancels) {
    QZPPLX::LinkedCancelToken linked = create_linked_token({pplx::cancellation_token::none()}, false);
    EXPECT_TRUE(linked.token.is_cancelable());
    EXPECT_FALSE(linked.token.is_canceled());
    EXPECT_EQ(linked.registrationGuard, nullptr);
}
