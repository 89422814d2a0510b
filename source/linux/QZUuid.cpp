// Random identifiers from libuuid.
#include "QZUuid.h"

#include <uuid/uuid.h>

std::string QZUuid::generate() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}
