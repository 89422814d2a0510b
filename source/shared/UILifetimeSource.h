// QZPPLX::UILifetimeSource: the base of user-interface and long-running objects whose tasks must stop when
// they go away. Its lifetime token is cancelled by its destruction, by resetCancellationTokenSource and, once
// tied to it, by the application shutdown token.
#pragma once

#include <pplx/pplx.h>

#include <atomic>

namespace QZPPLX {

class UILifetimeSource {
public:
    UILifetimeSource() = default;
    // Cancels the lifetime token and unties it from the shutdown token.
    virtual ~UILifetimeSource();
    UILifetimeSource(const UILifetimeSource&) = delete;
    UILifetimeSource& operator=(const UILifetimeSource&) = delete;

    // The lifetime token. With `linkToShutdown` the object is first tied, once, to the application shutdown
    // token, which then cancels it. Call on the owner's thread.
    pplx::cancellation_token getCancelToken(bool linkToShutdown);
    // A new source cancelled when the lifetime token is, for work that must also be cancellable on its own.
    pplx::cancellation_token_source getLinkedSource() const;
    // Cancels everything handed out so far and starts a new lifetime with an uncancelled token.
    void resetCancellationTokenSource();

private:
    // Removes the shutdown registration when there is one.
    void untieFromShutdown();

    pplx::cancellation_token_source source_;
    // The shutdown token the registration was made on (a reset of the optional actions replaces the current one).
    pplx::cancellation_token shutdownToken_ = pplx::cancellation_token::none();
    pplx::cancellation_token_registration shutdownRegistration_;
    // Written by the shutdown callback, which may run on any thread.
    std::atomic<bool> registeredForShutdown_{false};
};

} // namespace QZPPLX
