// QZZipArchiveReader: walks the entries of a zip archive through minizip and hands each out as a stream, read
// straight from the archive or decompressed whole into memory. The reader and its entry streams share one
// minizip handle and one status: use them from one thread at a time. At most one entry is open at a time.
#pragma once

#include "QZFSPath.h"
#include "QZObject.h"

#include <unzip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Platform {
class QZFileStreamBase;
class QZMemoryFileStream;
} // namespace Platform

class QZZipArchiveReader : public QZObject {
public:
    // One entry of the archive's directory.
    struct File {
        std::string name; // as stored; not checked
        uint64_t uncompressedSize = 0;
        unz64_file_pos position{}; // in the directory, to open the entry again
        uint64_t crc = 0;          // the stored CRC-32
        bool compressed = false;   // stored with a method other than 0
    };
    // How getFileStream hands out an entry. Any value other than Automatic and AlwaysStream loads into memory.
    enum Options : int {
        Automatic = 0,    // stream stored entries, load compressed ones into memory
        AlwaysStream = 1, // stream every entry
        InMemory = 2,     // load every entry into memory
    };

    // Opens the archive at `path` and reads its directory's summary. On failure the reader has no handle (its
    // status is an error) and walks nothing; the failure is traced.
    explicit QZZipArchiveReader(const QZFSPath& path);
    // Closes the open entry and the archive.
    ~QZZipArchiveReader() override;

    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZZipArchiveReader"; }

    uint64_t numberOfFiles() const { return numberOfFiles_; }
    // The last minizip result: 0 ok, -100 the end of the entry list, anything else an error.
    int status() const { return status_; }
    bool eof() const { return status_ == UNZ_END_OF_LIST_OF_FILE; }
    bool error() const { return status_ != UNZ_OK && status_ != UNZ_END_OF_LIST_OF_FILE; }

    // Moves to the first entry (after construction or resetNextFile) or the next one and describes it. Nothing
    // at the end of the list (eof), on a failure (error, traced) or while the status is an error.
    std::optional<File> nextFile();
    // Describes the current entry; nothing, traced, when minizip fails.
    std::optional<File> getCurrentFile();
    // Makes the next nextFile go to the first entry.
    void resetNextFile() { atFirst_ = true; }
    // Opens the entry at `entryNumber` and `directoryPosition` for reading, closing any other open entry.
    // Returns the status (traced when it is an error).
    int openFile(uint64_t entryNumber, uint64_t directoryPosition);
    // Closes the open entry, if any; returns 0 or the error (traced). A CRC mismatch found on closing is not
    // an error here: readers that need the check make it themselves.
    int closeOpenFile();

    // A stream over `file`: an entry stream holding this reader alive, or a memory stream by `options`. Null,
    // traced, for an empty entry or one that cannot be loaded. Requires the reader to be owned by a shared
    // pointer.
    std::unique_ptr<Platform::QZFileStreamBase> getFileStream(const File& file, Options options);
    // The whole of `file` decompressed into a memory stream named after the entry. Null, traced, when the entry
    // is empty, cannot be read, comes up short of its stored size or fails its CRC. Memory grows with the bytes
    // actually read, never by the stored size alone.
    static std::unique_ptr<Platform::QZMemoryFileStream> copyFileToMemoryStream(QZZipArchiveReader& reader,
                                                                                const File& file);

private:
    friend class QZZipFileReaderStream;

    static constexpr ZPOS64_T kNone = ~ZPOS64_T(0);

    bool isOpen(const unz64_file_pos& position) const {
        return openEntry_.pos_in_zip_directory == position.pos_in_zip_directory &&
               openEntry_.num_of_file == position.num_of_file;
    }

    QZFSPath path_;
    int status_ = -1;
    uint64_t numberOfFiles_ = 0;
    bool atFirst_ = true;
    unzFile unzip_ = nullptr;
    unz64_file_pos openEntry_{kNone, kNone}; // both kNone while no entry is open
};
