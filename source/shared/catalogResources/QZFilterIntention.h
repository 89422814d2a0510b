// QZFilterIntention and QZFDLSize: what a device keeps of one rendition size of a folder's media, and the sizes.
#pragma once

#include <cstdint>

enum class QZFilterIntention : uint32_t { None = 0, All = 1, Custom = 2, Mixed = 3 };

// Rendition sizes: thumbnails, previews, originals.
enum class QZFDLSize : uint32_t { Small = 0, Medium = 1, Large = 2 };
