// QZZipArchive: writes files and folders into a zip archive through minizip, entries named by the files' last path
// components; also opens archives for reading and extracts a whole archive into a folder.
#pragma once

#include "QZFSPath.h"

#include <sys/types.h>
#include <unzip.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QZZipArchive {
public:
    // How entries are written: always deflate, at level 0 or at zlib's default level. Any value other than 0
    // compresses.
    enum Compression : int { NoCompression = 0, Compress = 1 };

    // Opens the archive at `path`: a new one (replacing any file there) or, with `append`, the existing archive
    // to add entries to. When that fails every write fails.
    QZZipArchive(const QZFSPath& path, bool append);
    // Closes the archive, writing its directory; a failure is traced as a Platform error.
    ~QZZipArchive();
    QZZipArchive(const QZZipArchive&) = delete;
    QZZipArchive& operator=(const QZZipArchive&) = delete;

    // Adds the file at `path`, or every file under the folder at `path` (names beginning with "." left out,
    // linked folders followed once), as entries named by their last components. For a folder, an entry that
    // fails is logged as an error and the others go on; true when at least one entry was written.
    bool writeFileToZip(const QZFSPath& path, Compression compression);
    // Adds the file at `path` as one entry named by its last component, dated by its modification time.
    // False when the archive is not open, the file cannot be read or the archive cannot be written; an entry
    // that failed half-way stays in the archive with what was written of it.
    bool writeToZip(const QZFSPath& path, Compression compression);
    // The compressed sizes of the entries written so far, added up.
    uint64_t totalCompressedSize() const { return totalCompressedSize_; }

    // Opens the archive at `path` for reading; null when it cannot be opened. Close it with unzClose.
    static unzFile openUnzip(const QZFSPath& path);
    // Writes every entry of the archive at `zipPath` into the existing folder `destFolder`, entry folders
    // included. Entries whose names could leave the folder (absolute, "..", or through a linked folder), that
    // would replace an existing file, or whose data fails its size or CRC are not written; a file that fails
    // half-way is removed. True only when the archive was read to its end and every entry was written.
    static bool extractAllFilesFromZip(const QZFSPath& zipPath, const QZFSPath& destFolder);

private:
    struct FileFunctions; // minizip's standard file functions, with the archive's file kept for position queries
    using FolderId = std::pair<dev_t, ino_t>;

    zipFile openZip(const QZFSPath& path, bool append);
    // writeFileToZip below the folders in `ancestors`, which are not entered again.
    bool writeFileToZip(const QZFSPath& path, Compression compression, std::vector<FolderId>& ancestors);
    // Where minizip's writes stand in the archive file.
    uint64_t archivePosition() const;

    QZFSPath path_;
    std::unique_ptr<FileFunctions> files_; // must outlive zip_
    zipFile zip_ = nullptr;
    uint64_t totalCompressedSize_ = 0;
};
