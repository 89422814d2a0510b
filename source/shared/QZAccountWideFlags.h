// QZAccountWideFlags: switches that hold for every device of the account, kept as bits of the flags of the
// account's cloud device record. Only the bits the foundation reads are named here.
#pragma once

#include <cstdint>

enum class QZAccountWideFlags : uint32_t {
    OfficeDocuments = 0x8, // office documents (Word, Excel, PowerPoint) belong to the library
};
