// Lifetime tokens of user-interface objects.
#include "UILifetimeSource.h"

#include "QZSpecialContexts.h"

namespace QZPPLX {

UILifetimeSource::~UILifetimeSource() {
    source_.cancel();
    // Before the members go: the shutdown callback must never reach a destroyed object.
    untieFromShutdown();
}

pplx::cancellation_token UILifetimeSource::getCancelToken(bool linkToShutdown) {
    if (linkToShutdown && !registeredForShutdown_.exchange(true)) {
        shutdownToken_ = QZSpecialContexts::getAppShutdownToken();
        shutdownRegistration_ = shutdownToken_.register_callback([this] {
            source_.cancel();
            registeredForShutdown_ = false;
        });
    }
    return source_.get_token();
}

pplx::cancellation_token_source UILifetimeSource::getLinkedSource() const {
    pplx::cancellation_token lifetime = source_.get_token();
    return pplx::cancellation_token_source::create_linked_source(lifetime);
}

void UILifetimeSource::resetCancellationTokenSource() {
    source_.cancel();
    untieFromShutdown();
    source_ = pplx::cancellation_token_source();
}

void UILifetimeSource::untieFromShutdown() {
    if (shutdownToken_.is_cancelable()) {
        // Waits for a shutdown callback running on another thread.
        shutdownToken_.deregister_callback(shutdownRegistration_);
        shutdownToken_ = pplx::cancellation_token::none();
    }
    registeredForShutdown_ = false;
}

} // namespace QZPPLX
