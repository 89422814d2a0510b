// Messages of binary JSON read errors.
#include "BJSonReadError.h"

const char* BJSonReadError::getMessage(int code) {
    switch (code) {
    case UnexpectedEnd:
        return "invalid BJSON: unexpected end of input";
    case VarIntTooLong:
        return "invalid BJSON: more than 10 bytes in a VarInt";
    case UnknownItemType:
        return "invalid BJSON: unknown item type";
    default:
        return "invalid BJSON";
    }
}
