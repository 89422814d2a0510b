// Text forms of preference values: every value type has one text form, written by toText and read by
// fromText. Reading never fails: text that does not convert gives zero, false, empty or null.
//
//   bool                     "1" / "0"; read as an integer, any number but 0 is true, other text false
//   integers                 decimal, "-" before negatives; read as an input stream reads the type (leading
//                            white space skipped, the numeric prefix taken, no number gives 0)
//   float, double            six significant digits as an output stream writes them ("0.74", "1.23457e+06")
//   unsigned char            the byte itself; read as the first character that is not white space
//   std::string              unchanged
//   QZString                 its translated text; read as plain text
//   QZHash                   40 lower-case hex digits, empty for the empty hash; other text reads as empty
//   Json::Value              compact JSON and a newline; read with comments allowed, bad JSON gives null
//   BJsonWriter              Base64 of its bytes; not read (an empty writer)
//   StringSet                elements joined by ", "; see toText(StringSet) for quoting
//   StringMap                a JSON object of string members in key order, compact, and a newline
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZHash.h"
#include "QZString.h"
#include "vector_map.h"
#include "vector_set.h"

#include <json/value.h>

#include <string>

namespace QZPreferences {

using BJsonWriter = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;
using StringSet = vector_set<std::string>;
using StringMap = vector_map<std::string, std::string>;

// The text form of a value. Defined for the types listed above.
template <typename T> std::string toText(const T& value);
// The value of a text form. Defined for the types listed above.
template <typename T> T fromText(const std::string& text);

// String sets: an element that holds a comma, or begins with a quote character (' or "), is wrapped in a
// quote character it does not contain. Reading splits at commas outside quotes and drops the one space the
// writer puts after each comma; a quote character opens quoting only at the start of an element, and only the
// same character closes it, so apostrophes inside elements stay ("Bob's"). An empty last element is dropped;
// the elements are sorted without duplicates. An element holding a comma and both quote characters cannot be
// written so that it reads back whole.
template <> std::string toText<StringSet>(const StringSet& value);
template <> StringSet fromText<StringSet>(const std::string& text);

} // namespace QZPreferences
