// QZStringUtil: the free functions the whole program uses for everyday text handling. All text is UTF-8 in
// std::string; byte-level helpers work in the POSIX locale; broken UTF-8 or UTF-16 decodes to U+FFFD.
// This header gathers the families; include one family's header where only that is needed.
#pragma once

#include "QZStringUtilClean.h"
#include "QZStringUtilCompare.h"
#include "QZStringUtilDisplay.h"
#include "QZStringUtilEncoding.h"
#include "QZStringUtilNumber.h"
#include "QZStringUtilSplit.h"
