// Linking cancellation tokens through callbacks that cancel one shared source.
#include "LinkedCancelToken.h"

#include "QZSpecialContexts.h"

namespace QZPPLX {

LinkedCancelToken::LinkedCancelToken(pplx::cancellation_token token, Registrations registrations)
    : token(std::move(token)) {
    if (registrations.empty())
        return;
    registrationGuard = make_finally([registrations = std::move(registrations)] {
        for (const auto& [input, registration] : registrations)
            input.deregister_callback(registration);
    });
}

LinkedCancelToken::LinkedCancelToken(pplx::cancellation_token_source source, Registrations registrations)
    : LinkedCancelToken(source.get_token(), std::move(registrations)) {
    this->source = std::move(source);
}

LinkedCancelToken create_linked_token(const std::vector<pplx::cancellation_token>& tokens, bool linkShutdown) {
    std::vector<pplx::cancellation_token> inputs;
    for (const pplx::cancellation_token& token : tokens)
        if (token.is_cancelable())
            inputs.push_back(token);
    if (linkShutdown)
        inputs.push_back(QZSpecialContexts::getAppShutdownToken());

    pplx::cancellation_token_source combined;
    LinkedCancelToken::Registrations registrations;
    for (const pplx::cancellation_token& input : inputs)
        registrations.emplace_back(input, input.register_callback([combined] { combined.cancel(); }));
    return LinkedCancelToken(combined, std::move(registrations));
}

LinkedCancelToken create_shutdown_linked_token(pplx::cancellation_token token) {
    return create_linked_token({std::move(token)}, true);
}

LinkedCancelToken create_shutdown_linked_token(std::initializer_list<pplx::cancellation_token> tokens) {
    return create_linked_token(std::vector<pplx::cancellation_token>(tokens), true);
}

LinkedCancelToken create_shutdown_linked_token(const std::vector<pplx::cancellation_token>& tokens) {
    return create_linked_token(tokens, true);
}

} // namespace QZPPLX
