// QZLogLevel: the text-log level, saying which text levels of event lines are switched on: 1 error lines only,
// each further level one more (warning, info, normal, debug), 6 all six. 0 and levels above 6 switch none on.
#pragma once

enum class QZLogLevel : int { Off = 0, Error = 1, Warning = 2, Info = 3, Normal = 4, Debug = 5, Trace = 6 };
