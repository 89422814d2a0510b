// QZEtmFiles: the names of one session's trace files in the log directory, and the moves that make room for
// a new current file. With P = "quoz." + session text + ".": P + "latest.etm" is the file being written,
// P + "earlier.etm" the previous one of the run, P + "archive" + time + ".etm" older ones.
#pragma once

#include "QZFSPath.h"

#include <string>
#include <vector>

class QZEtmFiles {
public:
    QZEtmFiles(QZFSPath directory, const std::string& sessionText);

    QZFSPath current() const { return directory_.append(prefix_ + "latest.etm"); }
    QZFSPath previous() const { return directory_.append(prefix_ + "earlier.etm"); }

    struct Plan {
        QZFSPath newFile;                  // where the new current file goes
        std::vector<QZFSPath> budgetQueue; // the folder's trace files, legacy names first, each set in order
    };
    // Moves the previous file to an archive name stamped `openingTime` ("YYYYMMDD_hhmmss") and the current
    // file to the previous name; renames never replace a file. When the archive names are taken the previous
    // name gives way to a fresh one; when the current file cannot be moved the new file gets a fresh name.
    Plan moveAside(const std::string& openingTime) const;

    // True for the 24-character trace names of older builds: "quoz." + a 15-character time stamp + ".etm".
    static bool isLegacyName(const std::string& fileName);

private:
    // P + a new 40-hex-digit hash + ".etm".
    QZFSPath freshPath() const;

    QZFSPath directory_;
    std::string prefix_; // P
};
