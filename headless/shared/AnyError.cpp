// Failure test, text and throwing of the four error forms.
#include "AnyError.h"

#include <boost/system/system_error.hpp>

#include <stdexcept>

namespace {
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;
} // namespace

AnyError::operator bool() const {
    return boost::variant2::visit(
        Overloaded{[](const std::error_code& code) { return code.value() != 0; },
                   [](const boost::system::error_code& code) { return code.failed(); },
                   [](const std::exception_ptr& exception) { return exception != nullptr; },
                   [](const std::shared_ptr<const std::string>& text) { return text != nullptr; }},
        value_);
}

bool AnyError::operator==(const std::error_code& code) const {
    const std::error_code* held = boost::variant2::get_if<std::error_code>(&value_);
    return held && held->value() == code.value() && held->category() == code.category();
}

std::string AnyError::message(MessageFormat) const {
    return boost::variant2::visit(
        Overloaded{[](const std::error_code& code) { return code.message(); },
                   [](const boost::system::error_code& code) { return code.message(); },
                   [](const std::exception_ptr& exception) -> std::string {
                       if (!exception)
                           return {};
                       try {
                           std::rethrow_exception(exception);
                       } catch (const std::exception& e) {
                           return e.what();
                       }
                   },
                   [](const std::shared_ptr<const std::string>& text) { return text ? *text : std::string(); }},
        value_);
}

void AnyError::throwOnFailure() const {
    if (!*this)
        return;
    boost::variant2::visit(
        Overloaded{[](const std::error_code& code) { throw std::system_error(code); },
                   [](const boost::system::error_code& code) { throw boost::system::system_error(code); },
                   [](const std::exception_ptr& exception) { std::rethrow_exception(exception); },
                   [](const std::shared_ptr<const std::string>& text) { throw std::runtime_error(*text); }},
        value_);
}
