// Release-build assertions: a failed condition is recorded through the platform's bug check and the
// program goes on.
#pragma once

#include <cstddef>

// When `condition` is false, hands `expression` (NUL-terminated; `expressionSize` counts the terminator),
// `file` and `line` to the platform service's bugcheck. Returns in every case; never throws.
void rel_assert_impl(bool condition, const char* expression, size_t expressionSize, const char* file, int line);

#define rel_assert(condition) rel_assert_impl(bool(condition), #condition, sizeof(#condition), __FILE__, __LINE__)
