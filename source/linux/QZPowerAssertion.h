// QZPowerAssertion: keeps the machine from sleeping while the user is idle, through a sleep inhibitor of the
// system's login manager (logind on the system bus).
#pragma once

#include <tl/expected.hpp>

#include <string>

class QZPowerAssertion {
public:
    QZPowerAssertion() = delete;

    // Takes an idle-sleep inhibitor named by `reason`. The assertion's id, or the system's error code when the
    // login manager cannot be reached or refuses.
    static tl::expected<int, int> create(const std::string& reason);
    // Gives the assertion with that id back.
    static void release(int id);
};
