// Choosing old trace files to delete.
#include "QZEtmSizeBudget.h"

std::vector<QZFSPath> QZEtmSizeBudget::filesToDelete(const std::vector<File>& queue, int level,
                                                     const DiskSpaceQuery& diskSpace) const {
    std::vector<QZFSPath> doomed;
    uint64_t sum = 0;
    for (const File& file : queue)
        sum += file.size;
    for (size_t first = 0; queue.size() - first >= 2; ++first) {
        uint64_t total = 0, available = 0;
        const bool known = diskSpace && diskSpace(total, available);
        bool tooLarge;
        if (level <= 1)
            tooLarge = sum > atLevel1_ || (known && sum >= available / 4);
        else
            tooLarge = sum >= atLevel2_ || (known && sum >= available / 2);
        if (!tooLarge)
            break;
        doomed.push_back(queue[first].path);
        sum -= queue[first].size;
    }
    return doomed;
}
