// QZDevicePaths: where a device keeps its library: the catalog's internal data directory and file, the pictures
// directory and its volume, the library's root folders, and every volume involved with its total and available
// bytes. The device-data record replicates it in the binary JSON form written here (keys 0 folders, 1 volumes,
// 2 internal directory, 3 pictures directory, 14 pictures volume root, 15 catalog path), cut just past 2 MiB.
#pragma once

#include "FieldMapping.h"
#include "QZHash.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QZCatalog;

class QZDevicePaths {
public:
    // A folder or volume array stops after the entry that takes the document past this many bytes.
    static constexpr size_t kSizeLimit = 2'097'152;

    struct FolderData {
        QZHash hash;
        std::string name;       // display name, serialised
        std::string localName;  // name of its directory here, serialised
        std::string path;       // LocalRootOrTemporaryPath in the catalog's encoded form
        std::string alUrl;      // ALURL
        std::string rootVolume; // volume root of its local path
        bool inRoR = false;     // its directory lies directly in the pictures directory
        bool networkPath = false;
        friend bool operator==(const FolderData&, const FolderData&) = default;
    };

    // An empty document.
    QZDevicePaths() = default;
    // The paths of `catalog` (updateFromCatalog).
    explicit QZDevicePaths(QZCatalog* catalog);
    // Reads the binary JSON form: elements in any order, unknown keys skipped (containers whole), a volume with an
    // empty path dropped, a volume path already read keeping its first entry. Damaged bytes end the reading.
    explicit QZDevicePaths(const QZBJson& doc);

    // Collects everything again: directories (from the configuration in an attached catalog), the root folders
    // with a display name, and the space of each volume (0 and 0 when the platform cannot tell).
    void updateFromCatalog(QZCatalog* catalog);
    // The binary JSON form, cut as kSizeLimit says.
    QZRecordBJsonWriter toBJson() const;

    std::string internalDir;
    std::string picturesDir;
    std::string picturesDirVolumeRoot;
    std::string catalogPath;
    std::vector<FolderData> folders;
    std::map<std::string, std::pair<uint64_t, uint64_t>> volumes; // volume root -> (total, available) bytes

    friend bool operator==(const QZDevicePaths&, const QZDevicePaths&) = default;
};
