// QZUuid: new random universally unique identifiers through libuuid.
#pragma once

#include <string>

class QZUuid {
public:
    QZUuid() = delete;

    // A new random identifier in its canonical 36-character upper-case text.
    static std::string generate();
};
