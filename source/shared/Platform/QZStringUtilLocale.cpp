// Internal to the string utilities: the current locales, with a neutral stand-in before the first init.
#include "QZStringUtilLocale.h"

#include "QZString.h"

#include <boost/locale/collator.hpp>
#include <boost/locale/generator.hpp>

namespace QZStringUtil::Locales {

namespace {
std::locale orNeutral(std::locale locale) {
    if (std::has_facet<boost::locale::collator<char>>(locale))
        return locale;
    static const std::locale neutral = boost::locale::generator()("en_US.UTF-8");
    return neutral;
}
} // namespace

std::locale collation() {
    return orNeutral(QZString::collationLocale());
}

std::locale translation() {
    return orNeutral(QZString::locale());
}

} // namespace QZStringUtil::Locales
