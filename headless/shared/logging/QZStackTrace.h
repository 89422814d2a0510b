// stackTraceToString: the text of the current stack for diagnostics.
#pragma once

#include <string>

// Returns the empty string: stack texts are not collected.
std::string stackTraceToString();
