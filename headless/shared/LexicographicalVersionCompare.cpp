// LexicographicalVersionCompare: version texts read component by component through a string stream.
#include "LexicographicalVersionCompare.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace {
void readComponents(const std::string& text, std::vector<int>& components) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            in.get();
        int value;
        if (!(in >> value))
            return;
        components[i] = value;
    }
}
} // namespace

LexicographicalVersionCompare::LexicographicalVersionCompare(std::string first, std::string second, int componentCount)
    : componentCount_(std::max(componentCount, 0)), first_(std::move(first)), second_(std::move(second)),
      firstComponents_(static_cast<size_t>(componentCount_), 0),
      secondComponents_(static_cast<size_t>(componentCount_), 0) {}

void LexicographicalVersionCompare::parse() {
    readComponents(first_, firstComponents_);
    readComponents(second_, secondComponents_);
}

bool LexicographicalVersionCompare::firstLessThanorEqualSecond() {
    if (first_ == second_)
        return true;
    parse();
    return firstComponents_ < secondComponents_;
}
