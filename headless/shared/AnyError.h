// AnyError: the error value of the cloud and account code. Holds one of four error forms (a standard
// error code, a Boost error code, a captured exception or a shared message text), tests whether it
// has failed, prints it and throws it.
#pragma once

#include <boost/system/error_code.hpp>
#include <boost/variant2/variant.hpp>

#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

class AnyError {
public:
    enum class MessageFormat { Plain = 0 };

    // Standard error value 0: not failed.
    AnyError() = default;
    AnyError(std::error_code code) : value_(code) {}
    AnyError(boost::system::error_code code) : value_(code) {}
    AnyError(std::exception_ptr exception) : value_(std::move(exception)) {}
    AnyError(std::shared_ptr<const std::string> message) : value_(std::move(message)) {}

    // The held alternative: 1 standard code, 2 Boost code, 3 exception, 4 message text.
    int index() const { return int(value_.index()) + 1; }

    // True when the held alternative has failed: a nonzero standard code, a failed Boost code,
    // a held exception, a held message.
    explicit operator bool() const;

    // True only when a standard code is held and its value and category equal `code`'s.
    bool operator==(const std::error_code& code) const;
    // The same against make_error_code of a value of an error enumeration.
    template <typename E, std::enable_if_t<std::is_error_code_enum_v<E>, int> = 0> bool operator==(E value) const {
        return *this == std::error_code(make_error_code(value));
    }

    // The error's text: the code's own message; for an exception its what() (empty when none is held;
    // an exception not derived from std::exception propagates out); for a message its copy (empty
    // when the pointer is empty).
    std::string message(MessageFormat format = MessageFormat::Plain) const;

    // Does nothing unless failed; then throws std::system_error, boost::system::system_error, the held
    // exception, or std::runtime_error with the message.
    void throwOnFailure() const;

private:
    boost::variant2::variant<std::error_code, boost::system::error_code, std::exception_ptr,
                             std::shared_ptr<const std::string>>
        value_;
};
