// QZPPLX::LinkedCancelToken: one cancellation token that is cancelled as soon as any of several tokens is,
// and the functions that link tokens, always adding the application shutdown token where asked.
#pragma once

#include "async_finally.h"

#include <pplx/pplx.h>

#include <memory>
#include <utility>
#include <vector>

namespace QZPPLX {

class LinkedCancelToken {
public:
    using Registrations = std::vector<std::pair<pplx::cancellation_token, pplx::cancellation_token_registration>>;

    // No token: never cancelled.
    LinkedCancelToken() = default;
    // Holds `token`, the combined token, and the callbacks registered on its inputs. The registrations stay
    // while any copy of this object lives; the last copy removes them from their tokens, in order.
    LinkedCancelToken(pplx::cancellation_token token, Registrations registrations);

    pplx::cancellation_token token = pplx::cancellation_token::none();
    std::shared_ptr<async_finally> registrationGuard; // null when nothing was registered
};

// A token cancelled when any non-empty token of `tokens` is or, with `linkShutdown`, when the application
// shuts down. Born cancelled when an input already is. With no input and no shutdown link it never cancels.
LinkedCancelToken create_linked_token(const std::vector<pplx::cancellation_token>& tokens, bool linkShutdown);
// create_linked_token({token}, true).
LinkedCancelToken create_shutdown_linked_token(pplx::cancellation_token token);

} // namespace QZPPLX
