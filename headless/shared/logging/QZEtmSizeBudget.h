// QZEtmSizeBudget: which old trace files to delete before a new one is opened. Files are judged oldest name
// first; each is deleted while the files from it onwards take more than the budget of the trace level or too
// large a share of the free disk space. The first file within budget ends the judging, and the last file is
// always kept.
#pragma once

#include "QZFSPath.h"

#include <cstdint>
#include <functional>
#include <vector>

class QZEtmSizeBudget {
public:
    struct File {
        QZFSPath path;
        uint64_t size;
    };
    // Fills the volume's total and available bytes; false when they cannot be read.
    using DiskSpaceQuery = std::function<bool(uint64_t& total, uint64_t& available)>;

    // `atLevel1`: at trace level 1 or below a sum above it is too large; `atLevel2`: at level 2 and above a sum
    // of at least it is too large.
    QZEtmSizeBudget(uint64_t atLevel1, uint64_t atLevel2) : atLevel1_(atLevel1), atLevel2_(atLevel2) {}

    // The files of `queue` (in judging order) to delete. The free-space share counts only when `diskSpace`
    // succeeds: a failed query judges by the byte budget alone. At level 1 or below the share is a quarter of
    // the available space, at level 2 and above a half.
    std::vector<QZFSPath> filesToDelete(const std::vector<File>& queue, int level,
                                        const DiskSpaceQuery& diskSpace) const;

private:
    uint64_t atLevel1_;
    uint64_t atLevel2_;
};
