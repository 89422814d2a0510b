// The preference store: typed preference variables over a text store, and the program's preference table.
// Include this header to reach the table (Platform::get()->prefs()).
#pragma once

#include "QZPreferencesContainer.h"
