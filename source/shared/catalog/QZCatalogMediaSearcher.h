// QZCatalogMediaSearcher: the query object over the media records (table "Media"). Views, services and commands
// fill some of its filters and hand it to one of the catalog's search functions, which calls buildQuery. The query
// is built in three groups of steps: files, devices and containers; people, text and places; camera, dates, flags,
// kinds and ordering; then the import-session and base conditions of the parent classes.
#pragma once

#include "QZBlob.h"
#include "QZCatalogImportableResourceSearcher.h"
#include "QZFSPath.h"
#include "QZMediaFileType.h"
#include "QZSQLVariant.h"
#include "QZString.h"

#include <functional>
#include <list>

class QZMediaContainer;
class QZNeeds;
class QZSQLQueryBuilder;

// A searcher is a value: copied freely, filled and built by one thread at a time. Building changes the scratch
// members (computedNeedsIds, labelTexts, ratingValues) and adds expanded subtrees to containingFolders and albums;
// collections bound by address stay members so that they outlive the statement that reads them.
class QZCatalogMediaSearcher : public QZCatalogImportableResourceSearcher {
public:
    // A needs predicate: the needs record and its row id.
    using NeedsFilter = std::function<bool(const QZNeeds&, uint32_t)>;

    // A selection of media by folders or ids, with a needs predicate.
    struct SelectionNeedsFilter {
        std::set<QZHash> folders;
        vector_set<uint32_t> ids;
        NeedsFilter needsFilter;
    };

    // An SQL condition written by the program itself. Its text must be known at compile time (a string literal),
    // so text from a user, a script or a peer never becomes one; values go in bound: each "?" of the text takes
    // the next value.
    class RawCondition {
    public:
        // Compile-time SQL text; anything else does not compile.
        struct ProgramText {
            template <size_t N> consteval ProgramText(const char (&sql)[N]) : text(sql), length(N - 1) {}
            const char* text;
            size_t length;
        };

        RawCondition(ProgramText sql, std::vector<QZSQLVariant> values = {})
            : sql_(sql.text, sql.length), values_(std::move(values)) {}
        // The condition text with its values bound on `builder`. A text whose "?" count differs from the number
        // of values is a programming error: it asserts, and outside debug builds yields "1=0" (no rows).
        std::string bindTo(QZSQLQueryBuilder& builder) const;

    private:
        std::string sql_;
        std::vector<QZSQLVariant> values_;
    };

    // Sort keys of `ordering` (see buildOrdering).
    enum OrderKey : int32_t {
        ShownDate = 1,
        AutoRanking = 2,
        FileName = 3,
        Hash = 4,
        RowId = 5,
        AlbumOrder = 6,
        FaceDetectionVersion = 7,
        StarRating = 9,
        FaceDetectionVersion2 = 10,
        ImageTaggerVersion = 11,
        DateRangeEnd = 12,
        CameraMakeOrder = 13,
        CameraModelOrder = 14,
        CameraOrder = 15,
        LensMakeOrder = 16,
        LensOrder = 17,
        FaceCount = 18,
    };

    explicit QZCatalogMediaSearcher(SourceLocation where);

    // Appends the media conditions, then the import-session and base conditions. `catalog` answers the local
    // device and folder subtrees; null skips what needs it.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;
    const QZPersistableObjectTypeEntry* getTypeBase() const override;

    // Resets the quick filters: star ratings, colour labels, containing folders, albums, persons, isVideo, hasGps,
    // flaggedOnly and unflaggedOnly. Everything else keeps its value.
    void clear();
    // Restricts to media under `container` only: for a folder empties foldersRecursive first, for an album
    // albumsRecursive, then addRecursivelyUnder. Nothing for null.
    void setRecursivelyUnder(const QZMediaContainer* container);
    // Adds `container` to the restriction: a root folder sets rootFolder; an inner folder is added to
    // foldersRecursive and an album to albumsRecursive, both expanded to their subtrees when the query is built;
    // other kinds (events) and null add nothing.
    void addRecursivelyUnder(const QZMediaContainer* container);

    // ---- Scratch, written by buildQuery ----
    vector_set<uint32_t> computedNeedsIds;
    std::set<std::string> labelTexts;
    std::set<int32_t> ratingValues;

    // ---- Filters; a filter at its default adds nothing ----
    std::string sourceId;
    // Position: both non-zero to apply; radius 0 means the exact position.
    double latitude = 0;
    double longitude = 0;
    float radiusKm = 0;
    bool hasGps = false;
    bool noGps = false;
    QZDeviceId cachedOnDevice = QZDeviceId::Empty;
    bool noPlace = false;
    bool duplicatesByDataHash = false;
    vector_set<QZBlob> duplicateDataHashes;
    vector_set<uint32_t> needsIds;
    NeedsFilter needsFilter;
    // Pending-work attribute sets (bits 1 previews, 2 faces, 4 text, 8 image tags).
    std::set<uint8_t> searchAttributes;
    bool presentRootsOnly = false;
    std::list<std::pair<QZHash, QZMediaFileType::Enum>> originalDataHashes;
    bool ignoreLocality = true;
    bool localIsOriginal = false;
    QZBlob pixelChecksum;
    // Full-text terms, passed to the full-text engine as its query syntax (bound, never spliced).
    std::set<std::string> keywordMatches;
    std::set<std::string> captionMatches;
    std::set<std::string> titleMatches;
    std::set<std::string> keywordColumnMatches;
    std::string exactKeyword;
    std::set<std::string> textInPhotoMatches;
    std::optional<std::string> fileNameNoExt;
    std::optional<std::string> fileNameMatch;
    // "Contains" filters (LIKE, ASCII case-insensitive).
    std::string copyrightContains;
    std::string authorContains;
    std::string cameraMakeContains;
    std::string cameraModelContains; // the "Unknown Camera" text: media without a model
    std::string serialNumber;
    std::optional<QZString> cameraMakeIs;
    std::optional<QZString> cameraMakeFamilyIs;
    std::optional<QZString> cameraModelIs;
    std::optional<QZString> cameraSerialIs;
    std::optional<QZString> lensMakeIs;
    std::optional<QZString> lensIs;
    bool includeModelless = false;
    std::set<std::string> cameraModels;
    std::string lensContains; // the "Unknown Lens" text: media without a lens
    // Renditions that must be held here: bit 1 thumbnail, 2 preview, 4 originals.
    std::optional<int32_t> localRenditions;
    std::optional<double> focalLength;
    std::optional<double> aperture;
    std::optional<double> shutterSpeed;
    // For the program's own code only (see RawCondition).
    std::optional<RawCondition> rawCondition;
    std::optional<std::string> folderNameContains;
    std::optional<bool> noOriginalDataHashes;
    std::optional<bool> hasAssetLibraryAddress;
    std::optional<bool> hasSourceAddress;
    std::optional<std::string> assetLibraryAddress;
    std::optional<int64_t> minFileSize;
    std::optional<int64_t> maxFileSize;
    // Similar shots: the largest DateCreated gap inside a group, in the column's unit.
    std::optional<int64_t> maxTimeGap;
    bool groupByCamera = false;
    bool groupByAspectRatio = false;
    bool croppedOnly = false;
    std::optional<bool> flash;
    float iso = 0;
    std::optional<bool> isVideo;
    std::optional<bool> isDocument;
    std::optional<bool> isPhoto;
    bool psdOnly = false;
    std::optional<bool> involvedInDuplication;
    QZHash rootFolder;
    std::vector<QZHash> foldersRecursive;
    std::vector<QZHash> albumsRecursive;
    // Category masks: every category of requiredCategories set, none of excludedCategories.
    uint64_t requiredCategories = 0;
    uint64_t excludedCategories = 0;
    std::vector<std::pair<QZDateTime, QZDateTime>> dateRanges;
    std::vector<std::pair<QZDateTime, QZDateTime>> excludedDateRanges;
    QZDateTime rangeStart;
    QZDateTime rangeEnd;
    bool overlapRange = false;
    std::optional<std::pair<QZDateTime, QZDateTime>> shownDateRange;
    bool exactTimeOnly = false;
    bool datedOnly = false;
    bool undatedOnly = false;
    bool startWithinRange = false;
    std::optional<bool> hasSeason;
    std::optional<uint32_t> faceDetectionVersion;
    QZHash personHash;
    QZHash personHashWithProposals;
    // Colour-label codes (1 red to 5 purple) and star ratings (-1 rejected, 0 to 5).
    std::set<int32_t> colorLabels;
    std::set<int32_t> starRatings;
    bool flaggedOnly = false;
    bool unflaggedOnly = false;
    bool hideRejected = false;
    QZHash containingFolder;
    std::set<QZHash> containingFolders;
    std::set<QZHash> albums;
    std::set<QZHash> excludedRootFolders;
    std::set<QZHash> places;
    std::set<QZHash> persons;
    std::set<QZHash> anyOfPersons;
    bool withoutPeopleUnlessPersons = false;
    bool withoutPeople = false;
    bool untaggedFacesFirst = false;
    uint32_t untaggedFacesLimit = 0;
    bool untaggedFaceJoin = false;
    // Temporary locations; each is an alternative (OR) to the conditions before it.
    std::set<QZFSPath> temporaryFolderPaths;
    QZFSPath temporaryFolderPath;
    std::optional<SelectionNeedsFilter> selectionNeedsFilter;
    int32_t searchPartitions = 0;
    // (order key, ascending), in order.
    std::list<std::pair<int32_t, bool>> ordering;
    std::optional<bool> fsPathChanged;
    // An index the query must use: an index name of the program's own, written into the SQL.
    std::optional<std::string> indexedBy;

private:
    // The three groups of steps, in the order buildQuery runs them.
    void buildFilesAndContainers(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    void buildPeopleTextAndPlaces(QZSQLSELECTQueryBuilder& builder);
    void buildCameraDatesAndFlags(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // Parts of the last group.
    void buildDates(QZSQLSELECTQueryBuilder& builder);
    void buildRanges(QZSQLSELECTQueryBuilder& builder);
    void addDateHints();
    void buildRatingsAndPeople(QZSQLSELECTQueryBuilder& builder);
    void buildKindsAndLocations(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    void buildOrdering(QZSQLSELECTQueryBuilder& builder);
};
