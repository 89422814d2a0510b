// QZForeignFileName: the escaping of names from other devices into single path components.
#include "QZForeignFileName.h"

std::string QZForeignFileName::escapeForeignFileName(const std::string& name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        if (c == '\0')
            continue;
        escaped += c == '/' ? ':' : c;
    }
    if (escaped == ".")
        return "%2E";
    if (escaped == "..")
        return "%2E%2E";
    return escaped;
}
