// bjson_bugcheck: where faults found in binary JSON bytes are reported. Such bytes come from stored blobs and
// from other devices, so a fault is a data problem, not a program bug: it is traced (rate-limited) and counted,
// and the caller carries on with a safe result. It never touches the platform's bug check, which would stop the
// trace log and mark the catalog for upload.
#pragma once

#include <cstdint>

// Traces `message` (a NUL-terminated text) with the reporting site, filled in by the compiler, through
// QZInstrumentation::Log::Error. At most a small burst of lines is written, then about one per second; the
// faults left out are counted and their number is added to the next line written. Safe from any thread; never throws.
void bjson_bugcheck(const char* message, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

// The number of faults reported in this process so far, traced or not.
uint64_t bjson_fault_count();

// The message of the last fault reported on the calling thread, or "" when there was none.
const char* bjson_last_fault();
