// SerializationFlags: the bit set handed to the calls that turn records and values into stored or sent forms.
// Each serialising call documents the bits it reads; callers build a value with SerializationFlags(bits).
#pragma once

#include <cstdint>

enum SerializationFlags : uint32_t {};
