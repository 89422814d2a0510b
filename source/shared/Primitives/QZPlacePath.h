// QZPlacePath: a place in the place hierarchy (country, state, county, city) and its compact text form, the
// base64 of a small JSON object, which the places panel puts into search text and the place-path query reads.
#pragma once

#include <string>

struct QZPlacePath {
    std::string country; // each UTF-8, empty when not known
    std::string state;
    std::string county;
    std::string city;

    // The base64 of the compact JSON object of the non-empty fields under "country", "state", "county" and
    // "city" (members in key order), followed by a line feed.
    std::string toBase64() const;
    // The place of a toBase64() text. Each field takes the string member of its key; a missing key or a member
    // that is not a string gives an empty field. Text that is not base64 of a JSON object gives the empty place.
    static QZPlacePath fromBase64(const std::string& text);

    friend bool operator==(const QZPlacePath&, const QZPlacePath&) = default;
};
