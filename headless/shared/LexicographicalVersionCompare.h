// LexicographicalVersionCompare: orders two version texts ("24.8", "24.10") by their numeric components.
#pragma once

#include <string>
#include <vector>

class LexicographicalVersionCompare {
public:
    // Compares `first` with `second` over `componentCount` components (callers use 3).
    LexicographicalVersionCompare(std::string first, std::string second, int componentCount);

    // Reads the components of both texts: an integer, then for each further component one separator character
    // (whatever it is) and the next integer. A component that cannot be read, and every one after it, stays 0.
    void parse();
    // True when the texts are equal byte for byte, or the first's components sort strictly before the second's.
    // Different texts with equal components ("24.8" and "24.8.0") give false.
    bool firstLessThanorEqualSecond();

private:
    int componentCount_;
    std::string first_;
    std::string second_;
    std::vector<int> firstComponents_;  // componentCount_ entries
    std::vector<int> secondComponents_; // componentCount_ entries
};
