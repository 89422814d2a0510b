// BJSonReadError: the exception the binary JSON cursor and tokenizer raise on bytes they cannot read.
#pragma once

#include <exception>
#include <string>

class BJSonReadError : public std::exception {
public:
    enum Code : int {
        UnexpectedEnd = 0,   // the input ends inside an element
        VarIntTooLong = 1,   // a LEB128 number with more than 10 bytes
        UnknownItemType = 2, // a type outside 0..15
    };

    // The error of a code; its message is getMessage(code).
    explicit BJSonReadError(Code code) : message_(getMessage(code)) {}
    // An error described by `text`; its message is "invalid BJSON: " followed by the text.
    explicit BJSonReadError(const std::string& text) : message_("invalid BJSON: " + text) {}

    const char* what() const noexcept override { return message_.c_str(); }

    // The message of a code; "invalid BJSON" for a code that is not listed.
    static const char* getMessage(int code);

private:
    std::string message_;
};
