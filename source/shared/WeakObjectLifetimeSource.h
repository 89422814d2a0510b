// QZPPLX::WeakObjectLifetimeSource: the base of objects whose asynchronous continuations must not outlive
// them. Contexts keep only a weak reference to the object; its destruction cancels its own token, and with it
// every continuation still pending on its behalf.
#pragma once

#include <pplx/pplx.h>

#include <memory>

namespace QZPPLX {

class WeakObjectLifetimeSource : public std::enable_shared_from_this<WeakObjectLifetimeSource> {
public:
    WeakObjectLifetimeSource() = default;
    // Cancels the object's token.
    virtual ~WeakObjectLifetimeSource() { source_.cancel(); }
    WeakObjectLifetimeSource(const WeakObjectLifetimeSource&) = delete;
    WeakObjectLifetimeSource& operator=(const WeakObjectLifetimeSource&) = delete;

    // The object's own token; cancelled when the object is destroyed.
    pplx::cancellation_token getCancelToken() const { return source_.get_token(); }

private:
    pplx::cancellation_token_source source_;
};

} // namespace QZPPLX
