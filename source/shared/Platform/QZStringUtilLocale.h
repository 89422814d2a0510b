// Internal to the string utilities: the locales whose Boost.Locale facets collate and map case. Before the first
// QZString::init the process locale has no such facets; a generated neutral locale stands in until then.
#pragma once

#include <locale>

namespace QZStringUtil::Locales {

// The collation locale in force.
std::locale collation();
// The translation locale in force (case mapping, character classification).
std::locale translation();

} // namespace QZStringUtil::Locales
