// athread and try_athread: awaitable thread switches. A coroutine that awaits athread(options, location)
// resumes on the context `options` name; try_athread tells whether the switch happened instead of throwing.
#pragma once

#include "SourceLocation.h"

#include <pplx/pplxtasks.h>

// A task that completes on the context of `options`; cancelled when the token of `options` is cancelled before
// it runs. At trace level 3 and above its steps are traced under a sequence number.
pplx::task<void> athread(const pplx::task_options& options, const SourceLocation& location);
// A task that yields true once it ran on the context of `options`, and false when it was cancelled or failed.
pplx::task<bool> try_athread(const pplx::task_options& options, const SourceLocation& location);
