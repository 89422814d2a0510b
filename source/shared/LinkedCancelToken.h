// QZPPLX::LinkedCancelToken: one cancellation token that is cancelled as soon as any of several tokens is,
// and the functions that link tokens, always adding the application shutdown token where asked.
#pragma once

#include "async_finally.h"

#include <pplx/pplx.h>

#include <initializer_list>
#include <memory>
#include <optional>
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
    // The same for the token of `source`, which is kept: besides the inputs, its holder may cancel it.
    LinkedCancelToken(pplx::cancellation_token_source source, Registrations registrations);

    pplx::cancellation_token token = pplx::cancellation_token::none();
    std::shared_ptr<async_finally> registrationGuard; // null when nothing was registered
    // The source of `token` when it was made by create_linked_token; a context's scheduler cancels it when a
    // queue discards the context's work, so that the tasks bound to `token` complete as cancelled.
    std::optional<pplx::cancellation_token_source> source;
};

// A token cancelled when any non-empty token of `tokens` is or, with `linkShutdown`, when the application
// shuts down. Born cancelled when an input already is. With no input and no shutdown link only its own source
// (kept in the result) cancels it.
LinkedCancelToken create_linked_token(const std::vector<pplx::cancellation_token>& tokens, bool linkShutdown);
// create_linked_token with the tokens in order and the shutdown link.
LinkedCancelToken create_shutdown_linked_token(pplx::cancellation_token token);
LinkedCancelToken create_shutdown_linked_token(std::initializer_list<pplx::cancellation_token> tokens);
LinkedCancelToken create_shutdown_linked_token(const std::vector<pplx::cancellation_token>& tokens);

} // namespace QZPPLX
