// QZSQLFileRecordFunctions: SQL functions over a media's stored file lists. Every list is read with the checked
// binary-JSON readers, so a damaged value gives what could be read of it, never a read outside its bytes.
#include "QZSQLFileRecordFunctions.h"

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZBucketLocalFiles.h"
#include "QZFSPath.h"
#include "QZFile.h"
#include "QZFiles.h"
#include "QZLocalFile.h"
#include "QZLocalFiles.h"
#include "QZPurgeable.h"
#include "QZSQLValues.h"
#include "QZScannerFiles.h"
#include "QZStringUtilClean.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>

namespace {

using Registry = QZSQLFunctionRegistry;
using Writer = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

// The room a bucket list is read with: about the number of media in one bucket.
constexpr size_t kBucketEntries = 10;

// ---- Readers: each list read from the value's members into an empty list ----

QZFiles filesOf(sqlite3_value* value) {
    const QZBJsonView view = sqlite3_value_bjson(value);
    QZFiles files;
    QZBJsonCheckedIterator it = view.get_begin();
    files.deserializeFromBJson(it, view.get_end());
    return files;
}

QZLocalFiles localFilesOf(sqlite3_value* value) {
    const QZBJsonView view = sqlite3_value_bjson(value);
    QZLocalFiles files;
    QZBJsonCheckedIterator it = view.get_begin();
    files.deserializeFromBJson(it, view.get_end());
    return files;
}

QZBucketLocalFiles bucketLocalFilesOf(sqlite3_value* value) {
    const QZBJsonView view = sqlite3_value_bjson(value);
    QZBucketLocalFiles files(kBucketEntries);
    QZBJsonCheckedIterator it = view.get_begin();
    files.deserializeFromBJson(it, view.get_end());
    return files;
}

// A blob result of what `write` writes, copied by SQLite; a zero-length blob when it writes nothing.
template <class Write> void resultWritten(sqlite3_context* context, Write write) {
    Writer writer;
    write(writer);
    const std::span<const uint8_t> bytes = writer.bytes();
    if (bytes.empty())
        sqlite3_result_zeroblob(context, 0);
    else
        sqlite3_result_blob64(context, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

// ---- Text forms ----

// One file record in aggregation form. Its references resolve in an empty list: interned formats by their id,
// anything else to the empty text or hash.
void fileText(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZBJsonView view = sqlite3_value_bjson(argv[0]);
    QZFiles owner;
    QZBJsonCheckedIterator it = view.get_begin();
    const QZFile file(qzfile_construct_for_aggregation, &owner, it, view.get_end());
    sqlite3_result_stdstring(context, file.toString());
}

void filesText(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_stdstring(context, filesOf(argv[0]).toString());
}

// One local file read into a record of an empty list, so that its references resolve to the empty text or hash.
void localFileText(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZBJsonView view = sqlite3_value_bjson(argv[0]);
    QZLocalFiles owner;
    QZLocalFile file(&owner, QZMediaFileType::NoType);
    QZBJsonCheckedIterator it = view.get_begin();
    file.deserializeFromBJson(it, view.get_end());
    sqlite3_result_stdstring(context, file.toString());
}

void localFilesText(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_stdstring(context, localFilesOf(argv[0]).toString());
}

void scannerFilesText(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZBJsonView view = sqlite3_value_bjson(argv[0]);
    sqlite3_result_stdstring(context, QZScannerFiles(view.get_begin(), view.get_end()).toString());
}

void bucketLocalFilesText(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_stdstring(context, bucketLocalFilesOf(argv[0]).toString());
}

// ---- Questions ----

void fileTypes(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_int(context, filesOf(argv[0]).getSupportMediaTypes().value());
}

void localFileTypes(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_int(context, localFilesOf(argv[0]).getSupportMediaTypes().value());
}

// "<width>x<height>" of the RAW file, else of the NonRAW file; NULL without either.
void resolution(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZFiles files = filesOf(argv[0]);
    const QZFile* file = files.getMediaFileOrNull(QZMediaFileType::RAW);
    if (!file)
        file = files.getMediaFileOrNull(QZMediaFileType::NonRAW);
    if (file)
        sqlite3_result_stdstring(context, std::to_string(file->getWidth()) + "x" + std::to_string(file->getHeight()));
}

// The lower-cased format of the file of `type`, or "" when the list has none.
std::string formatOf(const QZFiles& files, QZMediaFileType::Enum type) {
    const QZFile* file = files.getMediaFileOrNull(type);
    return file ? QZStringUtil::toLower(file->getFormat()) : std::string();
}

// "<RAW>,<Bundle>,<NonRAW>" formats.
void rvnFormats(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZFiles files = filesOf(argv[0]);
    sqlite3_result_stdstring(context, formatOf(files, QZMediaFileType::RAW) + "," +
                                          formatOf(files, QZMediaFileType::Bundle) + "," +
                                          formatOf(files, QZMediaFileType::NonRAW));
}

// "|.<format>" per RAW, Bundle, NonRAW and XMP file present, "|_display.<format>" for a display image, then "|".
void rvndFormats(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZFiles files = filesOf(argv[0]);
    std::string text;
    for (QZMediaFileType::Enum type :
         {QZMediaFileType::RAW, QZMediaFileType::Bundle, QZMediaFileType::NonRAW, QZMediaFileType::XMP})
        if (files.getMediaFileOrNull(type))
            text += "|." + formatOf(files, type);
    if (files.getMediaFileOrNull(QZMediaFileType::DisplayImage))
        text += "|" + QZMediaFileType::getDisplayImagePostfix() + "." + formatOf(files, QZMediaFileType::DisplayImage);
    sqlite3_result_stdstring(context, text + "|");
}

// Purgeable bytes; 0 when not known.
void localPurgeable(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_result_int64(context, QZPurgeable(sqlite3_value_bjson(argv[0]).bytes()).getBytes());
}

// ---- Builders ----

// The scanner files of the media's files and local files, or NULL when there are none.
void upgrade466ScannerFiles(sqlite3_context* context, int, sqlite3_value** argv) {
    const QZScannerFiles scanner(filesOf(argv[0]), localFilesOf(argv[1]), QZFSPath());
    if (!scanner.empty())
        resultWritten(context, [&](Writer& writer) { scanner.serializeToBJson(writer); });
}

// The local-file fields QZBucketLocalFilesReplace sets, each with how it reads its value.
struct LocalField {
    const char* name;
    void (*set)(QZLocalFile& file, sqlite3_value* value);
};

bool flagOf(sqlite3_value* value) {
    return sqlite3_value_int64(value) != 0;
}
uint32_t numberOf(sqlite3_value* value) {
    return static_cast<uint32_t>(sqlite3_value_int64(value));
}

const LocalField kLocalFields[] = {
    {"ALURL", [](QZLocalFile& f, sqlite3_value* v) { f.addALURL(sqlite3_value_stdstring(v), 0); }},
    {"BasisDataHash", [](QZLocalFile& f, sqlite3_value* v) { f.setBasisDataHash(sqlite3_value_hash(v)); }},
    {"ByocId", [](QZLocalFile& f, sqlite3_value* v) { f.setByocId(sqlite3_value_stdstring(v)); }},
    {"CropZoomFactor",
     [](QZLocalFile& f, sqlite3_value* v) { f.setCropZoomFactor(static_cast<float>(sqlite3_value_double(v))); }},
    {"DataHash", [](QZLocalFile& f, sqlite3_value* v) { f.setDataHash(sqlite3_value_hash(v)); }},
    {"FileSize",
     [](QZLocalFile& f, sqlite3_value* v) { f.setFileSize(static_cast<uint64_t>(sqlite3_value_int64(v))); }},
    {"Format", [](QZLocalFile& f, sqlite3_value* v) { f.setFormat(sqlite3_value_stdstring(v)); }},
    {"GenVersion", [](QZLocalFile& f, sqlite3_value* v) { f.setGenVersion(numberOf(v)); }},
    {"Height", [](QZLocalFile& f, sqlite3_value* v) { f.setHeight(numberOf(v)); }},
    {"InInternalData", [](QZLocalFile& f, sqlite3_value* v) { f.setInInternalDataStorage(flagOf(v)); }},
    {"IsDraft", [](QZLocalFile& f, sqlite3_value* v) { f.setIsDraft(flagOf(v)); }},
    {"IsHardDontWant", [](QZLocalFile& f, sqlite3_value* v) { f.setIsHardDontWant(flagOf(v)); }},
    {"IsHardWant", [](QZLocalFile& f, sqlite3_value* v) { f.setIsHardWant(flagOf(v)); }},
    {"Parsability",
     [](QZLocalFile& f, sqlite3_value* v) {
         f.setParsability(static_cast<QZParsability>(static_cast<uint8_t>(sqlite3_value_int64(v))));
     }},
    {"ParseHash", [](QZLocalFile& f, sqlite3_value* v) { f.setParseHash(sqlite3_value_hash(v)); }},
    {"VisualEditHash", [](QZLocalFile& f, sqlite3_value* v) { f.setVisualEditHash(sqlite3_value_hash(v)); }},
    {"Width", [](QZLocalFile& f, sqlite3_value* v) { f.setWidth(numberOf(v)); }},
};

const LocalField* localFieldNamed(const std::string& name) {
    for (const LocalField& field : kLocalFields)
        if (name == field.name)
            return &field;
    return nullptr;
}

// (bucketFiles, mediaHash, type, field, value): the bucket list with one field of the media's local file of that
// type set, written again; the first argument unchanged when the media, its file of that type or the field (named
// exactly) is missing.
void bucketLocalFilesReplace(sqlite3_context* context, int, sqlite3_value** argv) {
    const sqlite3_int64 type = sqlite3_value_int64(argv[2]);
    const LocalField* field = localFieldNamed(sqlite3_value_stdstring(argv[3]));
    QZBucketLocalFiles bucket = bucketLocalFilesOf(argv[0]);
    QZLocalFiles* files = bucket.getFilesForMediaOrNull(sqlite3_value_hash(argv[1]));
    QZLocalFile* file = files && type >= QZMediaFileType::RAW && type <= QZMediaFileType::Thumbnail
                            ? files->getMediaFileOrNull(static_cast<QZMediaFileType::Enum>(type))
                            : nullptr;
    if (!file || !field) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    field->set(*file, argv[4]);
    resultWritten(context, [&](Writer& writer) { bucket.serializeToBJson(writer); });
}

// ---- Registration ----

const Registry::Function kFunctions[] = {
    {"local_purgeable", 1, Registry::kDeterministic, Registry::guarded<localPurgeable>},
    {"rvn_formats", 1, Registry::kDeterministic, Registry::guarded<rvnFormats>},
    {"rvnd_formats", 1, Registry::kDeterministic, Registry::guarded<rvndFormats>},
    {"QZLocalFile", 1, Registry::kDeterministic, Registry::guarded<localFileText>},
    {"QZLocalFiles", 1, Registry::kDeterministic, Registry::guarded<localFilesText>},
    {"QZScannerFiles", 1, Registry::kDeterministic, Registry::guarded<scannerFilesText>},
    {"QZBucketLocalFiles", 1, Registry::kDeterministic, Registry::guarded<bucketLocalFilesText>},
    {"QZLocalFileTypes", 1, Registry::kDeterministic, Registry::guarded<localFileTypes>},
    {"QZFileTypes", 1, Registry::kDeterministic, Registry::guarded<fileTypes>},
    {"QZFile", 1, Registry::kDeterministic, Registry::guarded<fileText>},
    {"QZFiles", 1, Registry::kDeterministic, Registry::guarded<filesText>},
    // integration: {"QZBundleManifest", 1, Registry::kDeterministic, Registry::guarded<bundleManifestText>} once
    // QZBundleManifest (deserializeFromBJson, toString) exists.
    {"Resolution", 1, Registry::kDeterministic, Registry::guarded<resolution>},
    {"upgrade466scannerfiles", 2, Registry::kDeterministic, Registry::guarded<upgrade466ScannerFiles>},
    // Rewrites stored bucket lists: callable from top-level SQL only, never from a catalog file's schema.
    {"QZBucketLocalFilesReplace", 5, Registry::kDeterministic, Registry::guarded<bucketLocalFilesReplace>, nullptr, nullptr,
     true},
};

} // namespace

std::span<const QZSQLFunctionRegistry::Function> QZSQLFileRecordFunctions::functions() {
    return kFunctions;
}
