// QZContactAddress: a contact-card postal address of five texts and its vCard value form
// ";;street;city;state;postalCode;country" (empty post-office box and extended address first).
#pragma once

#include <string>

struct QZContactAddress {
    std::string street;
    std::string city;
    std::string state;
    std::string postalCode;
    std::string country;

    // True when all five texts are empty.
    bool empty() const;

    // The address of a vCard address value: exactly seven ";"-separated parts, of which the first two are
    // dropped. "\;" and "\\" inside a part stand for ";" and "\"; any other "\" is kept as it is. Text with
    // another number of parts gives the empty address.
    static QZContactAddress fromVCardString(const std::string& text);
    // The vCard form of the address, ";" and "\" inside a field escaped with "\"; `fallback` when it is empty.
    static std::string toVCardString(const QZContactAddress& address, const std::string& fallback);

    friend bool operator==(const QZContactAddress&, const QZContactAddress&) = default;
};
