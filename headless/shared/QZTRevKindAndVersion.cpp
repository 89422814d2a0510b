// QZTRevKindAndVersion: emptiness and the SQL blob form.
#include "QZTRevKindAndVersion.h"

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <iterator>

const QZTRevKindAndVersion g_emptyKindAndVersion;

bool QZTRevKindAndVersion::empty() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](uint8_t b) { return b == 0; });
}

std::string QZTRevKindAndVersion::toSQLString() const {
    std::string text = "x'";
    boost::algorithm::hex_lower(bytes_.begin(), bytes_.end(), std::back_inserter(text));
    return text + "'";
}
