// QZCounter: the identifier of one usage-telemetry counter, a short case-sensitive code text under which the
// catalog keeps the counter's value.
#pragma once

#include <string>

struct QZCounter {
    std::string code;

    friend bool operator==(const QZCounter&, const QZCounter&) = default;
};
